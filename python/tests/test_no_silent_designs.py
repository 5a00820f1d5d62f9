"""A bad design never comes back silently: requests that once returned a
design with no sign that anything was wrong now raise, warn, or return a
design that says what it is."""
import time
import unittest
import warnings

import numpy

import firdesign

FIVE_BANDS = ([0, .05, .08, .15, .18, .25, .28, .35, .38, .5], [0, 1, 0, 1, 0])


class Convergence(unittest.TestCase):
    def test_an_iteration_limit_raises_with_the_design_and_what_to_try(self):
        with self.assertRaises(firdesign.ConvergenceError) as caught:
            firdesign.remez(81, *FIVE_BANDS, exact=True)
        error = caught.exception
        self.assertEqual(error.outcome, "iteration_limit")
        self.assertIn("maxiter", str(error))
        self.assertIn("transition", str(error))
        # The reported deviation is not what the taps do.
        self.assertGreater(error.design.measured_band_deviations.max(), 4 * error.design.deviation)
        design = firdesign.remez(81, *FIVE_BANDS, exact=True, strict=False)
        self.assertFalse(design.converged)
        # More iterations, or the extended path at its defaults, converge.
        self.assertTrue(firdesign.remez(81, *FIVE_BANDS, exact=True, maxiter=100).converged)
        design = firdesign.remez(81, *FIVE_BANDS)
        self.assertTrue(design.converged)
        self.assertLessEqual(design.measured_band_deviations.max(), design.deviation * (1 + 1e-3))

    def test_a_stalled_deviation_is_not_convergence(self):
        with self.assertRaises(firdesign.ConvergenceError) as caught:
            firdesign.remez(99, [161.0, 580.0], [1.0], [6.0], grid_density=9, fs=2000.0, exact=True)
        self.assertEqual(caught.exception.outcome, "deviation_stalled")


class ChecksBeforeDesigning(unittest.TestCase):
    def test_edges_weights_and_density_are_refused_on_both_paths(self):
        cases = [
            (dict(bands=[.15, .5, 0, .1], desired=[0, 1]), "band 1 overlaps band 0"),
            (dict(bands=[0, .2, .15, .5], desired=[0, 1]), "band 1 overlaps band 0"),
            (dict(bands=[.1, 0, .15, .5], desired=[0, 1]), "band 0: its lower edge bands[0] = 0.1"),
            (dict(bands=[0, .1, .15, .5], desired=[1, 0], weight=[1, -10]), "weight[1] = -10.0"),
            (dict(bands=[0, .1, .15, .5], desired=[1, 0], grid_density=1), "grid_density must be at least 4"),
        ]
        for exact in (True, False):
            for case, message in cases:
                with self.subTest(case=case, exact=exact), self.assertRaises(ValueError) as caught:
                    firdesign.remez(31, exact=exact, **case)
                self.assertNotIsInstance(caught.exception, firdesign.DesignError)
                self.assertIn(message, str(caught.exception))
        with self.assertRaises(ValueError) as caught:
            firdesign.minimum_length([0, .1, .2, .5], [1, 0], [0.01, 0.01], grid_density=1)
        self.assertIn("grid_density must be at least 4", str(caught.exception))

    def test_edges_are_named_in_hz_when_fs_is_given(self):
        with self.assertRaises(ValueError) as caught:
            firdesign.remez(31, [0, 1600, 1200, 4000], [1, 0], fs=8000)
        self.assertIn("bands[2] = 1200.0 is below bands[1] = 1600.0", str(caught.exception))


class ForcedZeros(unittest.TestCase):
    def test_an_even_length_highpass(self):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            design = firdesign.remez(32, [0, .3, .35, .5], [0, 1], exact=True)
        self.assertEqual([w.category for w in caught], [firdesign.ForcedZeroWarning])
        message = str(caught[0].message)
        self.assertEqual(caught[0].filename, __file__)  # the caller's line
        self.assertIn("band 1", message)
        self.assertIn("odd", message)
        self.assertTrue(design.converged)
        # What the warning is about: the gain at fs/2 is 0, an error of 1.
        self.assertGreaterEqual(design.measured_band_deviations[1], 1.0 - 1e-9)
        with self.assertRaises(firdesign.DesignError) as refused:
            firdesign.remez(32, [0, .3, .35, .5], [0, 1])
        self.assertEqual(refused.exception.outcome, "forced_zero")
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            firdesign.remez(33, [0, .3, .35, .5], [0, 1], exact=True)

    def test_every_point_a_symmetry_forces_to_zero(self):
        # (numtaps, bands, desired, type, what the warning says); a
        # differentiator's gain there is its slope times the edge.
        cases = [
            (32, [0, .45], [1], "hilbert", "wants gain 1.0 at 0, where a Hilbert transformer's gain is always zero"),
            (31, [.05, .45], [1], "hilbert", None),
            (31, [.05, .5], [1], "hilbert", "at fs/2 = 0.5, where an odd-length Hilbert transformer has zero gain"),
            (31, [.05, .5], [1], "differentiator", "wants gain 0.5 at fs/2 = 0.5, where an odd-length differentiator"),
            (32, [.05, .5], [1], "differentiator", None),
        ]
        for numtaps, bands, desired, kind, text in cases:
            with self.subTest(numtaps=numtaps, bands=bands, type=kind):
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    firdesign.remez(numtaps, bands, desired, type=kind, exact=True, strict=False)
                if text is None:
                    self.assertEqual(caught, [])
                else:
                    self.assertEqual([w.category for w in caught], [firdesign.ForcedZeroWarning])
                    self.assertIn(text, str(caught[0].message))


class Lengths(unittest.TestCase):
    def test_minimum_length_accepts_only_what_the_taps_do(self):
        # The exact path's 32-bit taps cannot reach 1e-12: no length does.
        start = time.monotonic()
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.minimum_length([0, .1, .2, .5], [1, 0], [1e-12, 1e-12], exact=True)
        self.assertEqual(caught.exception.outcome, "no_length")
        self.assertTrue(numpy.all(caught.exception.best_deviations > 1e-12))
        self.assertLess(time.monotonic() - start, 60)
        # The extended path either meets it, as measured, or says it cannot.
        try:
            design = firdesign.minimum_length([0, .1, .2, .5], [1, 0], [1e-12, 1e-12])
        except firdesign.DesignError as error:
            self.assertEqual(error.outcome, "no_length")
        else:
            self.assertTrue(design.converged)
            self.assertTrue(numpy.all(design.measured_band_deviations <= 1e-12))
        with self.assertRaises(ValueError) as caught:
            firdesign.minimum_length([0, .1, .2, .5], [1, 0], [1e-40, 1e-3])
        self.assertIn("below 1e-12 of the largest desired gain", str(caught.exception))

    def test_the_estimate_refuses_deviations_outside_its_formula(self):
        for deviation in (1e-15, 1e-20, 1e-30):
            with self.subTest(deviation=deviation), self.assertRaises(ValueError) as caught:
                firdesign.estimate_length([0, .1, .2, .5], [1, 0], [deviation, deviation])
            self.assertIn("1e-10 to 0.5", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
