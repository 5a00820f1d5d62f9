"""Every call of the firdesign module, as a typed program: mypy --strict
accepts it, and it runs."""
import io
import pickle
import warnings

import numpy

import firdesign


def main() -> None:
    print("firdesign", firdesign.__version__)
    design: firdesign.Design = firdesign.remez(31, [0, 1000, 1500, 4000], [1, 0], [1, 10], fs=8000)
    taps = numpy.asarray(design)
    print(len(design), design[0], float(taps.sum()), design.converged, design.outcome)
    certificate = design.certificate
    if certificate is not None:
        print(f"gap {certificate.gap:.2e}, lower {certificate.lower:.3e}, upper {certificate.upper:.3e}")
    for peak in design.transition_peaks:
        print(peak.gap, peak.frequency, peak.gain, peak.overshoot)
    frequencies, response = design.response(512)
    _, magnitude = design.response_db([0.0, 500.0], fs=8000)
    print(frequencies.shape, response.dtype, magnitude.round(3))
    _, h = firdesign.freqz(taps, 16, 8000.0)
    print(abs(h).max(), sum(1 for _ in design), numpy.convolve([1.0, 0.5], design).shape)

    linear = firdesign.remez(63, [0, 0.1, 0.15, 0.5], [(1.0, 1.2), lambda f: 0.0], [1.0, lambda f: 10.0 + f],
                             threads=1, maxiter=200, gap_tolerance=1e-6, grid_density=16)
    print(linear.measured_band_deviations, linear.band_deviations_db, linear.extremal_frequencies.shape)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", firdesign.ForcedZeroWarning)
        exact = firdesign.remez(32, [0, 0.3, 0.35, 0.5], [0, 1], exact=True, strict=False, type="bandpass")
    print(exact.band_deviations, exact.iteration_deviations[-1], exact.iterations)
    try:
        firdesign.remez(61, [0, 0.2, 0.22, 0.5], [1, 0], maxiter=1)
    except firdesign.ConvergenceError as error:
        print(error.outcome, error.design.iterations, error.iteration_deviations.shape)
    copy: firdesign.Design = pickle.loads(pickle.dumps(design))
    print(copy.fs, copy.type, copy.exact)
    try:
        axes = design.plot(db=False)
        design.plot(axes, db=True).figure.savefig(io.BytesIO(), format="png")
        print("drawn", axes.get_xlim())
    except ImportError as error:
        print(error)

    print(firdesign.estimate_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000))
    shortest = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000, parity="odd",
                                        exact=True, max_numtaps=101, weight=None, type="bandpass", maxiter=25)
    print(len(shortest))
    try:
        firdesign.minimum_length([0, 0.2, 0.25, 0.5], [0, 1], [0.001, 0.01], parity="even")
    except firdesign.DesignError as error:
        print(error.outcome, error.best_deviations, error.best_numtaps)
    t, g, subfilters = firdesign.srrc(2400.0, 4, 2, 0.5)
    t2, g2, subfilters2 = firdesign.rc(2400.0, 4, 2, 0.5)
    print(t.shape, g.shape, subfilters.shape, t2.shape, g2.shape, subfilters2.shape)


if __name__ == "__main__":
    main()
