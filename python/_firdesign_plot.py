"""firdesign.Design.plot: the response of a design drawn with matplotlib
against what the design was asked to meet, its band edges and each band's
allowed region.

The compiled module imports this file when plot is first called, and this
file imports matplotlib only then, so that firdesign itself needs neither.
"""
import numpy

RESPONSE_COLOR = "#1f4e9c"
MASK_COLOR = "#2ca02c"
EDGE_COLOR = "#7f7f7f"
# The response at this many frequencies from 0 to fs/2, both included.
RESPONSE_POINTS = 8193
# Points across a band whose bounds are not constant (curves in dB, or
# bounds that meet zero gain inside the band).
CURVE_POINTS = 64
# How far below the lowest value drawn a region open below ends, in dB.
OPEN_MARGIN_DB = 10.0

MISSING = ("firdesign.Design.plot draws with matplotlib, which is not installed "
           "(on Debian: apt install python3-matplotlib); the rest of firdesign works without it")


def _matplotlib_axes():
    try:
        import matplotlib.axes
    except ImportError as error:
        raise ImportError(MISSING, name="matplotlib") from error
    return matplotlib.axes


def _forced_zeros(design, frequencies):
    """Where the symmetry of the taps makes the gain exactly zero: at 0 for
    antisymmetric taps, at fs/2 for antisymmetric taps of odd length and for
    symmetric taps of even length."""
    antisymmetric = design.type != "bandpass"
    odd = len(design) % 2 == 1
    zero = numpy.zeros(frequencies.shape, dtype=bool)
    if antisymmetric:
        zero[0] = True
    if antisymmetric == odd:
        zero[-1] = True
    return zero


def _masks(table, db):
    """Per band that has one, its allowed region: (frequencies, low, high) in
    the scale of the picture; low is -inf in dB where the region reaches
    down to no gain."""
    masks = []
    if table is None:
        return masks
    for lower, upper, gain_lower, gain_upper, allowed_lower, allowed_upper in numpy.asarray(table, dtype=float):
        row = (lower, upper, gain_lower, gain_upper, allowed_lower, allowed_upper)
        if not numpy.all(numpy.isfinite(row)) or not upper > lower:
            continue
        constant = gain_lower == gain_upper and allowed_lower == allowed_upper
        count = 2 if constant else CURVE_POINTS
        frequencies = numpy.linspace(lower, upper, count)
        along = (frequencies - lower) / (upper - lower)
        gain = numpy.abs(gain_lower + (gain_upper - gain_lower) * along)
        allowed = allowed_lower + (allowed_upper - allowed_lower) * along
        low = gain - allowed
        high = gain + allowed
        if db:
            # The logarithm exists where the region has some gain (a
            # differentiator's region starts above 0 Hz).
            keep = high > 0
            if numpy.count_nonzero(keep) < 2:
                continue
            frequencies, low, high = frequencies[keep], low[keep], high[keep]
            with numpy.errstate(divide="ignore", invalid="ignore"):
                low = numpy.where(low > 0, 20 * numpy.log10(numpy.where(low > 0, low, 1.0)), -numpy.inf)
            high = 20 * numpy.log10(high)
        else:
            low = numpy.maximum(low, 0.0)
        masks.append((frequencies, low, high))
    return masks


def _edges(table):
    if table is None:
        return []
    rows = numpy.asarray(table, dtype=float)
    return sorted({float(edge) for edge in rows[:, :2].ravel() if numpy.isfinite(edge)})


def plot(design, table, ax, db):
    """Draws design into ax (None: the current axes of pyplot) and returns
    the axes; table is the design's band table (or None: the response
    alone)."""
    axes_module = _matplotlib_axes()
    if ax is None:
        import matplotlib.pyplot
        ax = matplotlib.pyplot.gca()
    elif not isinstance(ax, axes_module.Axes):
        raise TypeError("ax must be a matplotlib Axes or None, not " + type(ax).__name__)

    half = design.fs / 2.0
    frequencies = numpy.linspace(0.0, half, RESPONSE_POINTS)
    frequencies[-1] = half
    _, response = design.response(frequencies)
    gain = numpy.abs(response)
    if db:
        values = numpy.full(gain.shape, numpy.nan)
        shown = (gain > 0) & ~_forced_zeros(design, frequencies)
        values[shown] = 20 * numpy.log10(gain[shown])
    else:
        values = gain

    masks = _masks(table, db)
    bottom = None
    if db and any(numpy.isneginf(low).any() for _, low, _ in masks):
        # A region open below reaches the bottom of the axes, a margin under
        # the lowest value drawn.
        finite = [values[numpy.isfinite(values)]]
        finite += [low[numpy.isfinite(low)] for _, low, _ in masks]
        finite += [high for _, _, high in masks]
        drawn = numpy.concatenate(finite)
        top = drawn.max()
        bottom = drawn.min() - OPEN_MARGIN_DB
        top += 0.05 * (top - bottom)

    for index, (f, low, high) in enumerate(masks):
        if bottom is not None:
            low = numpy.where(numpy.isneginf(low), bottom, low)
        ax.fill_between(f, low, high, color=MASK_COLOR, alpha=0.2, linewidth=0,
                        label="allowed: desired \u00b1 deviation" if index == 0 else "_nolegend_")
    ax.plot(frequencies, values, color=RESPONSE_COLOR, linewidth=1.5, label="response")
    edges = _edges(table)
    for index, edge in enumerate(edges):
        ax.axvline(edge, color=EDGE_COLOR, linestyle="--", linewidth=1,
                   label="band edges" if index == 0 else "_nolegend_")

    ax.set_xlim(0.0, half)
    if bottom is not None:
        ax.set_ylim(bottom, top)
    ax.set_xlabel("Frequency")
    ax.set_ylabel("Response (dB)" if db else "Gain")
    ax.grid(True)
    if edges:
        ax.legend(loc="best")
    return ax
