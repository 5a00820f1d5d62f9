"""estimate_length against Herrmann's published formula, and
minimum_length's search with the engine."""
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
        ]
        for change, error in cases:
            arguments = dict(good, **change)
            with self.subTest(change=change):
                with self.assertRaises(error):
                    firdesign.estimate_length(**arguments)
                with self.assertRaises(error):
                    firdesign.minimum_length(**arguments)
        for call in (firdesign.estimate_length, firdesign.minimum_length):
            with self.assertRaises(firdesign.DesignError) as caught:
                call([0.0, 0.01, 0.02, 0.03] * 6, [1, 0] * 6, [0.01] * 12)
            self.assertEqual(str(caught.exception), "NUMBER OF BANDS MUST NOT EXCEED 10")
        with self.assertRaises(ValueError):
            firdesign.minimum_length(**good, parity="both")
        with self.assertRaises(TypeError):
            firdesign.minimum_length(**good, parity=1)


def meets(design, deviations):
    return bool(numpy.all(design.band_deviations <= deviations)) and design.outcome != "iteration_limit"


class MinimumLength(unittest.TestCase):
    # (bands, desired, max_deviation, fs). Herrmann's estimate is 41 for the
    # lowpass, which needs 45 taps (the search goes up); 39 for the second,
    # which needs 35 (it goes down); 96 for the third, which needs 67 odd
    # taps but 98 even ones.
    CASES = [
        ([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000.0),
        ([0.06, 0.265, 0.355, 0.41], [0, 1], [0.0003, 0.0015], 1.0),
        ([0.125, 0.225, 0.26, 0.265, 0.31, 0.32], [1, 0, 1], [0.004, 0.00015, 0.0006], 1.0),
    ]

    def test_the_length_found_meets_every_deviation_and_two_taps_fewer_does_not(self):
        for bands, desired, deviations, fs in self.CASES:
            weights = max(deviations) / numpy.array(deviations)
            lengths = {}
            for parity in (None, "odd", "even"):
                with self.subTest(bands=bands, parity=parity):
                    design = firdesign.minimum_length(bands, desired, deviations, fs=fs, parity=parity)
                    numtaps = len(design.taps)
                    if parity is not None:
                        self.assertEqual(numtaps % 2, 1 if parity == "odd" else 0)
                    self.assertTrue(meets(design, deviations))
                    shorter = firdesign.remez(numtaps - 2, bands, desired, weights, fs=fs)
                    self.assertFalse(meets(shorter, deviations))
                    # The design is the plain remez design at that length.
                    same = firdesign.remez(numtaps, bands, desired, weights, fs=fs)
                    self.assertTrue(numpy.array_equal(design.taps, same.taps))
                    lengths[parity] = numtaps
            self.assertEqual(lengths[None], min(lengths["odd"], lengths["even"]))

    def test_highpass_needs_an_odd_length(self):
        # Every even-length symmetric filter is zero at fs/2.
        design = firdesign.minimum_length([0, 0.2, 0.25, 0.5], [0, 1], [0.001, 0.01])
        self.assertEqual(len(design.taps) % 2, 1)
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, 0.2, 0.25, 0.5], [0, 1], [0.001, 0.01], parity="even")
        self.assertEqual(caught.exception.outcome, "no_length")

    def test_unreachable_specification(self):
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, 0.2, 0.201, 0.5], [1, 0], [1e-6, 1e-6])
        self.assertEqual(caught.exception.outcome, "no_length")
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, 0.2, 0.25, 0.5], [1, 0], [0.01, 0.001], grid_density=2000)
        self.assertEqual(caught.exception.outcome, "invalid_request")


if __name__ == "__main__":
    unittest.main()
