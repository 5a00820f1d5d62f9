"""The extended path's band forms from Python: numbers, pairs and callables
reach the library as the same bands, and a callable that fails is reported
as the caller's own error."""
import unittest

import numpy

import firdesign

BANDS = [0, 0.1, 0.15, 0.5]


class BandForms(unittest.TestCase):
    def test_a_pair_and_a_callable_of_a_constant_are_the_constant(self):
        constant = firdesign.remez(41, BANDS, [1, 0], [1, 10])
        for desired, weight in (([(1, 1), (0, 0)], [1, 10]), ([lambda f: 1.0, 0], [1, lambda f: 10.0]),
                                (numpy.array([1.0, 0.0]), numpy.array([1, 10], dtype=numpy.uint16))):
            with self.subTest(desired=desired, weight=weight):
                design = firdesign.remez(41, BANDS, desired, weight)
                numpy.testing.assert_allclose(design.taps, constant.taps, rtol=0, atol=1e-9)

    def test_a_linear_band_follows_its_pair(self):
        design = firdesign.remez(63, BANDS, [(1.0, 1.2), 0])
        f, h = design.response(numpy.linspace(0, 0.1, 101))
        gain = numpy.abs(h)
        target = 1.0 + 2.0 * f
        self.assertLessEqual(numpy.abs(gain - target).max(), design.measured_band_deviations[0] * (1 + 1e-6))
        self.assertLess(design.measured_band_deviations[0], 0.01)
        rising = firdesign.remez(63, BANDS, [lambda f: 1.0 + 2.0 * f, 0])
        numpy.testing.assert_allclose(rising.taps, design.taps, rtol=0, atol=1e-9)

    def test_failing_callables_are_the_callers_errors(self):
        class Failure(Exception):
            pass

        def raising(f):
            raise Failure(f)

        with self.assertRaises(Failure):
            firdesign.remez(21, BANDS, [1, raising])
        cases = [
            (dict(desired=[1, lambda f: float("nan")]), "desired[1](", "a band function must return a finite number"),
            (dict(desired=[1, lambda f: "x"]), "desired[1] must return a real number, not str", None),
            (dict(desired=[1, 0], weight=[1, lambda f: -1.0]), "weight[1](", "above 0"),
            (dict(desired=[1, 0], weight=[1, lambda f: 0.0]), "weight[1](", "above 0"),
        ]
        for case, first, second in cases:
            with self.subTest(case=case), self.assertRaises(ValueError) as caught:
                firdesign.remez(21, BANDS, **case)
            self.assertIn(first, str(caught.exception))
            if second:
                self.assertIn(second, str(caught.exception))
        with self.assertRaises(TypeError):
            firdesign.remez(21, BANDS, [1, lambda: 0.0])  # the wrong signature raises the caller's TypeError

    def test_the_exact_path_takes_numbers_only(self):
        for desired, weight in (([(1, 1), 0], None), ([lambda f: 1.0, 0], None), ([1, 0], [1, lambda f: 1.0])):
            with self.subTest(desired=desired, weight=weight), self.assertRaises(TypeError) as caught:
                firdesign.remez(21, BANDS, desired, weight, exact=True)
            self.assertIn("on the exact path", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
