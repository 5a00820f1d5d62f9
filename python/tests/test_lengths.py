"""estimate_length against Herrmann's published formula, and
minimum_length's search with the engine, on both paths."""
import math
import unittest

import numpy

import firdesign


def herrmann(pass_deviation, stop_deviation, transition):
    """The formula as published, written out independently of the module."""
    d1, d2 = math.log10(pass_deviation), math.log10(stop_deviation)
    dinf = (0.005309 * d1 ** 2 + 0.07114 * d1 - 0.4761) * d2 - (0.00266 * d1 ** 2 + 0.5941 * d1 + 0.4278)
    f = 11.01217 + 0.51244 * (d1 - d2)
    return math.ceil(dinf / transition - f * transition + 1)


class EstimateLength(unittest.TestCase):
    def test_two_bands_follow_herrmann(self):
        cases = [
            ([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000.0, herrmann(0.01, 0.001, 500 / 8000)),
            ([0, 0.2, 0.25, 0.5], [1, 0], [0.1, 0.0001], 1.0, herrmann(0.1, 0.0001, 0.05)),
            # A highpass: the second band is the passband.
            ([0, 0.2, 0.25, 0.5], [0, 1], [0.0001, 0.1], 1.0, herrmann(0.1, 0.0001, 0.05)),
            # A step of 2: the deviations count relative to the step.
            ([0, 0.2, 0.25, 0.5], [2, 0], [0.2, 0.0002], 1.0, herrmann(0.1, 0.0001, 0.05)),
            ([0, 0.1, 0.4, 0.5], [1, 0], [0.5, 0.5], 1.0, 3),
        ]
        for bands, desired, deviations, fs, expected in cases:
            with self.subTest(bands=bands, desired=desired, deviations=deviations):
                self.assertEqual(firdesign.estimate_length(bands, desired, deviations, fs=fs), expected)

    def test_multiband_takes_the_sharpest_transition(self):
        bands, deviations = [0, 0.1, 0.15, 0.3, 0.32, 0.5], [0.001, 0.01, 0.001]
        expected = max(herrmann(0.01, 0.001, 0.05), herrmann(0.01, 0.001, 0.02))
        self.assertEqual(firdesign.estimate_length(bands, [0, 1, 0], deviations), expected)
        # Bands of equal desired value add no transition.
        self.assertEqual(firdesign.estimate_length(bands, [1, 1, 0], deviations), herrmann(0.01, 0.001, 0.02))
        self.assertEqual(firdesign.estimate_length([0, 0.5], [1], [0.01]), 3)
        # The sharper transition of three bands decides.
        self.assertEqual(firdesign.estimate_length([0, 0.1, 0.12, 0.3, 0.4, 0.5], [1, 0, 1], [0.01, 0.001, 0.01]),
                         128)

    def test_pairs_use_the_gains_that_face_each_other(self):
        self.assertEqual(firdesign.estimate_length([0, 0.2, 0.25, 0.5], [(0.5, 2), 0], [0.2, 0.0002]),
                         herrmann(0.1, 0.0001, 0.05))
        self.assertEqual(firdesign.estimate_length([0, 0.2, 0.25, 0.5], [lambda f: 1.0, 0], [0.01, 0.001]),
                         herrmann(0.01, 0.001, 0.05))

    def test_the_formulas_range(self):
        for deviations in ([1e-15, 1e-3], [1e-3, 1e-20], [1e-3, 1e-30], [0.6, 0.01]):
            with self.subTest(deviations=deviations), self.assertRaises(ValueError) as caught:
                firdesign.estimate_length([0, 0.1, 0.2, 0.5], [1, 0], deviations)
            self.assertIn("outside the range of the length formula, 1e-10 to 0.5", str(caught.exception))
        self.assertEqual(firdesign.estimate_length([0, 0.1, 0.2, 0.5], [1, 0], [1e-10, 1e-10]),
                         herrmann(1e-10, 1e-10, 0.1))

    def test_refusals(self):
        good = dict(bands=[0, 0.2, 0.25, 0.5], desired=[1, 0], max_deviation=[0.01, 0.001])
        cases = [
            (dict(bands=[0, 0.25, 0.2, 0.5]), ValueError), (dict(bands=[0, 0.2, 0.2, 0.5]), ValueError),
            (dict(bands=[0.1, 0.0, 0.25, 0.5]), ValueError), (dict(bands=[0, 0.2, 0.25, 0.6]), ValueError),
            (dict(bands=[-0.1, 0.2, 0.25, 0.5]), ValueError), (dict(bands=[]), ValueError),
            (dict(max_deviation=[0.01, 0]), ValueError), (dict(max_deviation=[0.01, -1]), ValueError),
            (dict(max_deviation=[0.01]), ValueError), (dict(max_deviation=[0.01, math.nan]), ValueError),
            (dict(fs=0.0), ValueError), (dict(fs=-1.0), ValueError), (dict(fs=math.inf), ValueError),
            (dict(max_deviation=None), TypeError), (dict(fs="1"), TypeError), (dict(desired=["a", "b"]), TypeError),
            (dict(bands=[0, 1e-300, 2e-300, 0.5]), ValueError),
            (dict(bands=[0.0, 0.01, 0.02, 0.03] * 6, desired=[1, 0] * 6, max_deviation=[0.01] * 12), ValueError),
            (dict(bands=[0.001 * k for k in range(202)], desired=[1, 0] * 50 + [1], max_deviation=[0.1] * 101),
             ValueError),
        ]
        for change, error in cases:
            arguments = dict(good, **change)
            with self.subTest(change=change):
                with self.assertRaises(error):
                    firdesign.estimate_length(**arguments)
                with self.assertRaises(error):
                    firdesign.minimum_length(**arguments)
        # In the module's words, naming the argument and its value.
        for call in (firdesign.estimate_length, firdesign.minimum_length):
            with self.assertRaises(ValueError) as caught:
                call(**dict(good, max_deviation=[0.01, 0.0]))
            self.assertIn("max_deviation[1] = 0.0 must be greater than 0", str(caught.exception))
        with self.assertRaises(ValueError) as caught:
            firdesign.minimum_length(**good, gap_tolerance=0.0)
        self.assertIn("gap_tolerance must be greater than 0, not 0.0", str(caught.exception))
        for call in (firdesign.estimate_length, firdesign.minimum_length):
            with self.assertRaises(ValueError) as caught:
                call([0, 0.2, 0.2, 0.5], [1, 0], [0.01, 0.001])
            self.assertIn("adjacent bands need a transition gap", str(caught.exception))
        with self.assertRaises(ValueError) as caught:
            firdesign.minimum_length([0.01 * k for k in range(22)], [1, 0] * 5 + [1], [0.1] * 11, exact=True)
        self.assertIn("the exact path takes 1 to 10", str(caught.exception))
        with self.assertRaises(ValueError):
            firdesign.minimum_length(**good, parity="both")
        with self.assertRaises(TypeError):
            firdesign.minimum_length(**good, parity=1)


def meets(design, deviations):
    return design.converged and bool(numpy.all(design.measured_band_deviations <= deviations))


def dense_deviations(design, bands, desired):
    """Each band's largest |desired - |H|| on 4000 points, by NumPy."""
    taps = numpy.asarray(design)
    result = []
    for b in range(len(desired)):
        f = numpy.linspace(bands[2 * b], bands[2 * b + 1], 4000) / design.fs
        response = numpy.exp(-2j * numpy.pi * numpy.outer(f, numpy.arange(len(taps)))) @ taps
        result.append(numpy.abs(desired[b] - numpy.abs(response)).max())
    return numpy.array(result)


class MinimumLength(unittest.TestCase):
    # (bands, desired, max_deviation, fs). Herrmann's estimate is 41 for the
    # lowpass, which needs 45 taps on the exact path (the search goes up);
    # 39 for the second, which needs fewer (it goes down).
    CASES = [
        ([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000.0),
        ([0.06, 0.265, 0.355, 0.41], [0, 1], [0.0003, 0.0015], 1.0),
    ]

    def test_the_length_found_meets_every_deviation_and_two_taps_fewer_does_not(self):
        for exact in (True, False):
            for bands, desired, deviations, fs in self.CASES:
                weights = max(deviations) / numpy.array(deviations)
                lengths = {}
                for parity in (None, "odd", "even"):
                    with self.subTest(bands=bands, parity=parity, exact=exact):
                        design = firdesign.minimum_length(bands, desired, deviations, fs, parity=parity,
                                                          exact=exact)
                        numtaps = len(design)
                        if parity is not None:
                            self.assertEqual(numtaps % 2, 1 if parity == "odd" else 0)
                        self.assertTrue(meets(design, deviations))
                        # The measured deviations are what the taps do.
                        self.assertTrue(numpy.all(dense_deviations(design, bands, desired) <= deviations))
                        shorter = firdesign.remez(numtaps - 2, bands, desired, weights, fs=fs, exact=exact,
                                                  strict=False)
                        self.assertFalse(meets(shorter, deviations))
                        # The design is the plain remez design at that length.
                        same = firdesign.remez(numtaps, bands, desired, weights, fs=fs, exact=exact)
                        self.assertTrue(numpy.array_equal(design.taps, same.taps))
                        lengths[parity] = numtaps
                self.assertEqual(lengths[None], min(lengths["odd"], lengths["even"]))
        exact = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000.0, exact=True)
        self.assertEqual(len(exact), 45)

    def test_a_length_whose_design_did_not_converge_is_never_accepted(self):
        # Every exact design of this three-band requirement stalls with taps
        # near 1e19 while the listing reports deviations near 1e-18: once
        # accepted at 67 taps, now no length meets it.
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0.125, 0.225, 0.26, 0.265, 0.31, 0.32], [1, 0, 1], [0.004, 0.00015, 0.0006],
                                     exact=True)
        self.assertEqual(caught.exception.outcome, "no_length")
        self.assertGreater(caught.exception.best_deviations.max(), 1.0)

    def test_grid_density_one_is_refused(self):
        for exact in (True, False):
            with self.subTest(exact=exact), self.assertRaises(ValueError) as caught:
                firdesign.minimum_length([0, 0.1, 0.2, 0.5], [1, 0], [0.01, 0.01], grid_density=1, exact=exact)
            self.assertIn("grid_density must be at least 4", str(caught.exception))

    def test_weight_and_type(self):
        design = firdesign.minimum_length([0, 0.1, 0.2, 0.5], [1, 0], [0.01, 0.01], weight=[1, 1], exact=True)
        self.assertTrue(meets(design, [0.01, 0.01]))
        design = firdesign.minimum_length([0.05, 0.45], [1], [0.01], type="hilbert", exact=True)
        self.assertTrue(meets(design, [0.01]))
        self.assertEqual(design.type, "hilbert")
        shorter = firdesign.remez(len(design) - 2, [0.05, 0.45], [1], type="hilbert", exact=True, strict=False)
        self.assertFalse(meets(shorter, [0.01]))

    def test_even_parity_at_the_end_of_the_range(self):
        # The upward search ends at the last even length of the range, never
        # at an odd one: 48 taps are needed, and the range ends at 48 or 49.
        for longest in (48, 49):
            with self.subTest(max_numtaps=longest):
                design = firdesign.minimum_length([0, 0.1, 0.15, 0.5], [1, 0], [0.02, 0.002], parity="even",
                                                  max_numtaps=longest, exact=True)
                self.assertEqual(len(design), 48)
        # 400 taps measure 0.0843 and 398 taps 0.0854: the end of the exact
        # path's range.
        design = firdesign.minimum_length([0, 0.1, 0.102, 0.5], [1, 0], [0.085, 0.085], parity="even", exact=True)
        self.assertEqual(len(design), 400)

    def test_highpass_needs_an_odd_length(self):
        # Every even-length symmetric filter is zero at fs/2.
        for exact in (True, False):
            design = firdesign.minimum_length([0, 0.2, 0.25, 0.5], [0, 1], [0.001, 0.01], exact=exact)
            self.assertEqual(len(design.taps) % 2, 1)
            with self.assertRaises(firdesign.DesignError) as caught:
                firdesign.minimum_length([0, 0.2, 0.25, 0.5], [0, 1], [0.001, 0.01], parity="even", exact=exact)
            self.assertEqual(caught.exception.outcome, "no_length")
            self.assertIn("fs/2", str(caught.exception).replace("0.5", "fs/2"))

    def test_unreachable_requirements_fail_with_the_best_reached(self):
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, 0.2, 0.21, 0.5], [1, 0], [1e-5, 1e-5], exact=True)
        self.assertEqual(caught.exception.outcome, "no_length")
        self.assertEqual(caught.exception.best_deviations.shape, (2,))
        self.assertTrue(numpy.all(caught.exception.best_deviations > 1e-5))
        self.assertGreaterEqual(caught.exception.best_numtaps, 399)
        self.assertIn("the closest", str(caught.exception))
        # Far beyond the longest length by the formula: refused at once.
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, 0.2, 0.201, 0.5], [1, 0], [1e-6, 1e-6], exact=True)
        self.assertEqual(caught.exception.outcome, "no_length")
        self.assertIn("far beyond the longest of 400", str(caught.exception))
        with self.assertRaises(ValueError) as caught:
            firdesign.minimum_length([0, 0.2, 0.25, 0.5], [1, 0], [0.01, 0.001], grid_density=2000, exact=True)
        self.assertIn("grid density 2000", str(caught.exception))
        # Rounding, not the length, decides these: refused at once.
        for deviations in ([1e-40, 1e-3], [1e-3, 1e-13]):
            with self.subTest(deviations=deviations), self.assertRaises(ValueError) as caught:
                firdesign.minimum_length([0, 0.1, 0.2, 0.5], [1, 0], deviations)
            self.assertIn("below 1e-12 of the largest desired gain", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
