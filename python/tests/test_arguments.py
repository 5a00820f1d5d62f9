"""What remez refuses, and how: TypeError for the wrong kind of argument,
ValueError for wrong shapes and non-finite numbers, DesignError for what the
dialogue refuses. Nothing a caller passes may crash the interpreter."""
import math
import unittest

import numpy

import firdesign

LOWPASS = dict(numtaps=11, bands=[0.0, 0.125, 0.25, 0.5], desired=[1.0, 0.0])


def call(**changes):
    arguments = dict(LOWPASS)
    arguments.update(changes)
    return firdesign.remez(**arguments)


class Refusals(unittest.TestCase):
    def test_wrong_kinds_raise_type_error(self):
        cases = [
            dict(numtaps=11.0), dict(numtaps="11"), dict(numtaps=None), dict(numtaps=[11]), dict(numtaps=True),
            dict(bands=None), dict(bands="0 0.1 0.2 0.5"), dict(bands=[0, 0.1j, 0.2, 0.5]), dict(bands={"a": 1}),
            dict(desired=["one", "zero"]), dict(weight=[1, "x"]), dict(type=1), dict(grid_density=16.0),
            dict(fs="8000"), dict(fs=None), dict(fs=1j), dict(maxiter=2.5),
        ]
        for case in cases:
            with self.subTest(case=case), self.assertRaises(TypeError):
                call(**case)

    def test_wrong_shapes_and_values_raise_value_error(self):
        cases = [
            dict(bands=[0, 0.1, 0.2]), dict(bands=[[0, 0.1], [0.2, 0.5]]), dict(bands=0.25),
            dict(desired=[1]), dict(desired=[1, 0, 0]), dict(weight=[1]), dict(weight=[[1, 1]]),
            dict(bands=[0, math.nan, 0.2, 0.5]), dict(bands=[0, 0.1, 0.2, math.inf]), dict(desired=[math.nan, 0]),
            dict(weight=[1, -math.inf]), dict(fs=math.nan), dict(fs=math.inf), dict(bands=[0, 10**400, 0.2, 0.5]),
            dict(fs=10**400), dict(type="lowpass"), dict(type=""),
        ]
        for case in cases:
            with self.subTest(case=case), self.assertRaises(ValueError) as caught:
                call(**case)
            self.assertNotIsInstance(caught.exception, firdesign.DesignError)

    def test_requests_the_dialogue_refuses_raise_design_error(self):
        cases = [
            (dict(numtaps=0), "FILTER LENGTH MUST BE GREATER THAN 0"),
            (dict(numtaps=401), "FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400"),
            (dict(numtaps=2**40), "FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400"),
            (dict(numtaps=numpy.int64(2**62)), "FILTER LENGTH TOO LARGE. MUST BE LESS THAN 400"),
            (dict(bands=[], desired=[]), "NUMBER OF BANDS MUST BE GREATER THAN 0"),
            (dict(numtaps=-5), None), (dict(numtaps=-2**40), None), (dict(numtaps=1), None), (dict(numtaps=2), None),
            (dict(bands=[0.0, 0.1] * 11, desired=[1.0] * 11), None),
            (dict(bands=[0.0, 0.125, 0.25, 0.6]), None), (dict(bands=[-0.1, 0.125, 0.25, 0.5]), None),
            (dict(numtaps=400, grid_density=17), None), (dict(grid_density=2**40), None),
            (dict(maxiter=0), None), (dict(maxiter=1001), None), (dict(maxiter=-2**70), None),
        ]
        for case, message in cases:
            with self.subTest(case=case), self.assertRaises(firdesign.DesignError) as caught:
                call(**case)
            self.assertEqual(caught.exception.outcome, "invalid_request")
            self.assertEqual(len(caught.exception.iteration_deviations), 0)
            self.assertTrue(str(caught.exception))
            self.assertFalse(str(caught.exception).startswith((" ", "ERROR")))
            if message is not None:
                self.assertEqual(str(caught.exception), message)

    def test_weight_and_type_are_keyword_only_after_desired(self):
        with self.assertRaises(TypeError):
            firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0], [1, 1], "bandpass")


class DegenerateInputs(unittest.TestCase):
    """Either a design or a DesignError, never a crash or another error."""

    def test_extreme_numbers_give_a_design_or_a_design_error(self):
        cases = [
            dict(fs=0.0), dict(fs=-8000.0), dict(fs=1e-300), dict(fs=1e300), dict(fs=5e-324),
            dict(bands=[0, 1e300, 1e301, 1e302]), dict(bands=[0.5, 0.25, 0.125, 0.0]),
            dict(bands=[0.0, 0.3, 0.2, 0.5]), dict(bands=[0.0, 5e-324, 0.25, 0.5]),
            dict(desired=[1e300, 0]), dict(desired=[-1e300, 1e300]), dict(desired=[1e-300, 0]),
            dict(desired=[3.5e38, 0]), dict(weight=[1e300, 1]), dict(weight=[1e-300, 1]), dict(weight=[-1, 1]),
            dict(weight=[0, 0]), dict(weight=[3.5e38, 1e-45]), dict(numtaps=3, bands=[0, 0.1] * 10, desired=[1] * 10),
            dict(numtaps=400, bands=[0.0, 0.0, 0.5, 0.5]), dict(numtaps=400, grid_density=1),
            dict(numtaps=3, grid_density=1100), dict(type="hilbert", bands=[0.0, 0.5], desired=[1.0]),
            dict(type="hilbert", numtaps=12, bands=[0.0, 0.5], desired=[1e30]),
            dict(type="differentiator", bands=[0.0, 0.5], desired=[0.0]),
            dict(type="differentiator", bands=[0.0, 0.0], desired=[1.0]),
            dict(type="differentiator", numtaps=10, bands=[0.25, 0.5], desired=[1e38]),
        ]
        for case in cases:
            with self.subTest(case=case):
                try:
                    design = call(**case)
                except firdesign.DesignError as error:
                    self.assertTrue(str(error))
                    continue
                self.assertEqual(len(design.taps), case.get("numtaps", 11))
                self.assertGreaterEqual(design.deviation, 0.0)


class DesignFields(unittest.TestCase):
    def test_iteration_limit_is_not_convergence(self):
        design = call(numtaps=61, bands=[0, 0.2, 0.22, 0.5], maxiter=1)
        self.assertEqual(design.outcome, "iteration_limit")
        self.assertFalse(design.converged)
        self.assertEqual((design.iterations, len(design.iteration_deviations)), (1, 1))

    def test_defaults(self):
        default = call()
        explicit = call(weight=[1, 1], type="bandpass", grid_density=16, fs=1.0, maxiter=25)
        numpy_arguments = call(numtaps=numpy.int32(11), bands=numpy.array([0, 0.125, 0.25, 0.5]),
                               desired=(1, 0), weight=numpy.ones(2), grid_density=0, maxiter=1000)
        for other in (explicit, numpy_arguments):
            self.assertTrue(numpy.array_equal(default.taps, other.taps))
            self.assertEqual(default.deviation, other.deviation)

    def test_array_shapes_and_types(self):
        design = call(numtaps=24, bands=[0, 0.1, 0.15, 0.3, 0.35, 0.5], desired=[0, 1, 0], weight=[1, 2, 1])
        self.assertEqual(design.taps.dtype, numpy.float64)
        self.assertEqual(design.taps.shape, (24,))
        self.assertTrue(numpy.array_equal(design.taps, design.taps.astype(numpy.float32)))
        self.assertTrue(numpy.array_equal(design.taps, design.taps[::-1]))
        self.assertEqual(design.band_deviations.shape, (3,))
        self.assertEqual(design.band_deviations_db.shape, (3,))
        self.assertEqual(design.band_deviations[0], 2 * design.band_deviations[1])
        self.assertEqual(len(design.extremal_frequencies), 13)
        self.assertEqual(len(design.iteration_deviations), design.iterations)
        self.assertIn("numtaps=24", repr(design))

    def test_differentiator_and_hilbert_have_no_db_row(self):
        for kind, numtaps in (("differentiator", 20), ("hilbert", 21)):
            with self.subTest(kind):
                design = call(numtaps=numtaps, type=kind, bands=[0.05, 0.45], desired=[1.0], weight=[1.0])
                self.assertTrue(numpy.isnan(design.band_deviations_db).all())
                self.assertTrue(numpy.array_equal(design.taps, -design.taps[::-1]))


if __name__ == "__main__":
    unittest.main()
