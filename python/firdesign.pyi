# Type hints of the firdesign module (a compiled extension).
import typing
from typing import Callable, Iterator, Literal, NamedTuple, Optional, Sequence, Tuple, Union, overload

import numpy
import numpy.typing

__version__: str

_FloatArray = numpy.typing.NDArray[numpy.float64]
_ComplexArray = numpy.typing.NDArray[numpy.complex128]
_Real = Union[int, float, numpy.integer[typing.Any], numpy.floating[typing.Any]]
_Edges = Union[Sequence[_Real], numpy.typing.NDArray[numpy.number[typing.Any]]]
_BandFunction = Callable[[float], float]
_DesiredEntry = Union[_Real, Tuple[_Real, _Real], Sequence[_Real], _BandFunction]
_WeightEntry = Union[_Real, _BandFunction]
_Desired = Union[Sequence[_DesiredEntry], numpy.typing.NDArray[numpy.number[typing.Any]]]
_Weights = Union[Sequence[_WeightEntry], numpy.typing.NDArray[numpy.number[typing.Any]]]
_FilterTypeName = Literal["bandpass", "differentiator", "hilbert"]
_Frequencies = Union[int, Sequence[_Real], numpy.typing.NDArray[numpy.number[typing.Any]]]

class Certificate(NamedTuple):
    lower: float
    upper: float
    gap: float

class TransitionPeak(NamedTuple):
    gap: int
    lower_edge: float
    upper_edge: float
    frequency: float
    gain: float
    overshoot: bool

class Design:
    @property
    def taps(self) -> _FloatArray: ...
    @property
    def deviation(self) -> float: ...
    @property
    def band_deviations(self) -> _FloatArray: ...
    @property
    def band_deviations_db(self) -> _FloatArray: ...
    @property
    def measured_band_deviations(self) -> _FloatArray: ...
    @property
    def extremal_frequencies(self) -> _FloatArray: ...
    @property
    def iterations(self) -> int: ...
    @property
    def iteration_deviations(self) -> _FloatArray: ...
    @property
    def converged(self) -> bool: ...
    @property
    def outcome(self) -> str: ...
    @property
    def certificate(self) -> Optional[Certificate]: ...
    @property
    def transition_peaks(self) -> Tuple[TransitionPeak, ...]: ...
    @property
    def fs(self) -> float: ...
    @property
    def type(self) -> str: ...
    @property
    def exact(self) -> bool: ...
    def __array__(self, dtype: Optional[numpy.typing.DTypeLike] = ..., copy: Optional[bool] = ...) -> _FloatArray: ...
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> float: ...
    @overload
    def __getitem__(self, index: slice) -> _FloatArray: ...
    def __iter__(self) -> Iterator[float]: ...
    def response(self, worN: _Frequencies = ..., *, fs: Optional[_Real] = ...) -> Tuple[_FloatArray, _ComplexArray]: ...
    def response_db(self, worN: _Frequencies = ..., *, fs: Optional[_Real] = ...) -> Tuple[_FloatArray, _FloatArray]: ...
    # ax and the result are matplotlib Axes, typed as Any so that checking a
    # program needs neither matplotlib nor type hints for it.
    def plot(self, ax: Optional[typing.Any] = ..., *, db: bool = ...) -> typing.Any: ...

class DesignError(ValueError):
    outcome: str
    iteration_deviations: _FloatArray
    best_deviations: Optional[_FloatArray]
    best_numtaps: Optional[int]

class ConvergenceError(DesignError):
    design: Design

class ForcedZeroWarning(UserWarning): ...

def remez(
    numtaps: int,
    bands: _Edges,
    desired: _Desired,
    weight: Optional[_Weights] = ...,
    *,
    type: _FilterTypeName = ...,
    fs: _Real = ...,
    grid_density: int = ...,
    maxiter: Optional[int] = ...,
    exact: bool = ...,
    strict: bool = ...,
    threads: Optional[int] = ...,
    gap_tolerance: _Real = ...,
) -> Design: ...
def estimate_length(bands: _Edges, desired: _Desired, max_deviation: _Edges, fs: _Real = ...) -> int: ...
def minimum_length(
    bands: _Edges,
    desired: _Desired,
    max_deviation: _Edges,
    fs: _Real = ...,
    *,
    weight: Optional[_Weights] = ...,
    type: _FilterTypeName = ...,
    grid_density: int = ...,
    maxiter: Optional[int] = ...,
    parity: Optional[Literal["odd", "even"]] = ...,
    exact: bool = ...,
    max_numtaps: Optional[int] = ...,
    threads: Optional[int] = ...,
    gap_tolerance: _Real = ...,
) -> Design: ...
def freqz(
    taps: Union[Design, _Edges], worN: _Frequencies = ..., fs: _Real = ...
) -> Tuple[_FloatArray, _ComplexArray]: ...
def srrc(fs: _Real, m: int, l: int, alpha: _Real) -> Tuple[_FloatArray, _FloatArray, _FloatArray]: ...
def rc(fs: _Real, m: int, l: int, alpha: _Real) -> Tuple[_FloatArray, _FloatArray, _FloatArray]: ...
