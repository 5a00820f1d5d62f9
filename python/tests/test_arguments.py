"""What remez refuses, and how: TypeError for the wrong kind of argument,
ValueError naming the argument and its value for what the module's own
checks refuse (before anything is designed, on both paths), DesignError for
what the engine refuses. Nothing a caller passes may crash the
interpreter."""
import json
import math
import subprocess
import sys
import unittest

import numpy

import firdesign

LOWPASS = dict(numtaps=11, bands=[0.0, 0.125, 0.25, 0.5], desired=[1.0, 0.0])
PATHS = (dict(exact=True), dict(exact=False))


def call(**changes):
    arguments = dict(LOWPASS)
    arguments.update(changes)
    return firdesign.remez(**arguments)


class Refusals(unittest.TestCase):
    def test_wrong_kinds_raise_type_error_naming_the_kind_expected(self):
        cases = [
            (dict(numtaps=11.0), "numtaps must be an int"), (dict(numtaps="11"), "numtaps must be an int"),
            (dict(numtaps=None), "numtaps must be an int"), (dict(numtaps=[11]), "numtaps must be an int"),
            (dict(numtaps=True), "numtaps must be an int"),
            (dict(bands=None), "bands must be a sequence of real numbers"),
            (dict(bands="0 0.1 0.2 0.5"), "bands must be a sequence of real numbers"),
            (dict(bands=[0, 0.1j, 0.2, 0.5]), "bands must be a sequence of real numbers"),
            (dict(bands={"a": 1}), "bands"),
            (dict(desired=["one", "zero"]), "desired[0] must be a real number"),
            (dict(desired=None), "desired must be a sequence"), (dict(desired={0: 1, 1: 0}), "desired must be a sequence"),
            (dict(desired=1.0), "desired must be a sequence"), (dict(weight=numpy.float64(1)), "weight must be a sequence"),
            (dict(weight=[1, "x"]), "weight[1] must be a real number"), (dict(type=1), "type must be a str"),
            (dict(grid_density=16.0), "grid_density must be an int"), (dict(fs="8000"), "fs must be a real number"),
            (dict(fs=None), "fs must be a real number"), (dict(fs=1j), "fs must be a real number"),
            (dict(maxiter=2.5), "maxiter must be an int"), (dict(exact=1), "exact must be a bool"),
            (dict(strict="yes"), "strict must be a bool"), (dict(threads=2.0), "threads must be an integer"),
        ]
        for case, message in cases:
            with self.subTest(case=case), self.assertRaises(TypeError) as caught:
                call(**case)
            self.assertIn(message, str(caught.exception))
        with self.assertRaises(TypeError) as caught:
            call(desired=[1, (0, "x")])
        self.assertIn("desired[1][1] must be a real number", str(caught.exception))
        with self.assertRaises(TypeError) as caught:
            call(desired=[1, lambda f: 0.0], exact=True)
        self.assertIn("desired[1] must be a real number on the exact path", str(caught.exception))

    def test_module_checks_name_the_argument_and_value_in_the_callers_units(self):
        cases = [
            # Edges ascending, each band's lower edge below its upper edge,
            # no overlap; in Hz when fs is given.
            (dict(bands=[0, 1000, 1500, 4000.5], fs=8000), "bands[3] = 4000.5 is above fs/2 = 4000.0"),
            (dict(bands=[-1, 1000, 1500, 4000], fs=8000), "bands[0] = -1.0 is below 0"),
            (dict(bands=[600, 400, 1500, 4000], fs=8000),
             "band 0: its lower edge bands[0] = 600.0 must be below its upper edge bands[1] = 400.0"),
            (dict(bands=[0, 1600, 1200, 4000], fs=8000),
             "band 1 overlaps band 0: bands[2] = 1200.0 is below bands[1] = 1600.0"),
            (dict(bands=[0, 0.1, 0.15, 0.15]), "band 1: its lower edge bands[2] = 0.15 must be below"),
            (dict(weight=[1, -10]), "weight[1] = -10.0 must be greater than 0"),
            (dict(weight=[0, 1]), "weight[0] = 0.0 must be greater than 0"),
            (dict(weight=[1, math.inf]), "weight[1] must be finite"), (dict(desired=[math.nan, 0]), "desired[0]"),
            (dict(fs=0.0), "fs must be finite and greater than 0, not 0.0"),
            (dict(fs=-8000.0), "fs must be finite and greater than 0, not -8000.0"),
            (dict(fs=math.nan), "fs must be finite and greater than 0"), (dict(fs=math.inf), "fs must be finite"),
            (dict(grid_density=1), "grid_density must be at least 4; 1 is too small"),
            (dict(grid_density=0), "grid_density must be at least 4; 0 is too small"),
            (dict(bands=[0, math.nan, 0.2, 0.5]), "bands[1] = nan is not finite"),
            (dict(bands=[0, 0.1, 0.2]), "even number of edges"), (dict(bands=[], desired=[]), "at least one band"),
            (dict(desired=[1]), "desired must hold one entry per band"), (dict(weight=[[1, 1]]), "weight must hold"),
            (dict(bands=[0, 10**400, 0.2, 0.5]), "bands"), (dict(type="lowpass"), "type must be"),
            (dict(threads=0), "threads must be None (the shared pool) or 1 to 256"),
            (dict(gap_tolerance=0.0), "gap_tolerance must be greater than 0, not 0.0"),
        ]
        for path in PATHS:
            for case, message in cases:
                with self.subTest(case=case, **path), self.assertRaises(ValueError) as caught:
                    call(**case, **path)
                self.assertNotIsInstance(caught.exception, firdesign.DesignError)
                self.assertIn(message, str(caught.exception))

    def test_a_desired_pair_has_two_values(self):
        with self.assertRaises(ValueError) as caught:
            call(desired=[(1, 2, 3), 0])
        self.assertIn("desired[0] must be a pair", str(caught.exception))

    def test_numtaps_range_is_the_paths_own(self):
        cases = [
            (dict(numtaps=401, exact=True), "numtaps must be 3 to 400 on the exact path; 401 is too large"),
            (dict(numtaps=2, exact=True), "numtaps must be 3 to 400 on the exact path; 2 is too small"),
            (dict(numtaps=2**70, exact=True), "; 1180591620717411303424 is too large"),
            (dict(numtaps=2**70), "numtaps must be 3 to 65535 on the extended path; 1180591620717411303424 is too large"),
            (dict(numtaps=numpy.int64(2**62)), "is too large"), (dict(numtaps=-2**70), "is too small"),
            (dict(numtaps=65536), "65536 is too large"), (dict(numtaps=0), "0 is too small"),
            (dict(maxiter=0, exact=True), "maxiter must be 1 to 1000 on the exact path; 0 is too small"),
            (dict(maxiter=1001, exact=True), "1001 is too large"), (dict(maxiter=-2**70), "is too small"),
            (dict(bands=[0.0, 0.01] + [0.02 * k for k in range(2, 22)], desired=[1.0] * 11, exact=True),
             "bands holds 11 bands; the exact path takes 1 to 10"),
        ]
        for case, message in cases:
            with self.subTest(case=case), self.assertRaises(ValueError) as caught:
                call(**case)
            self.assertNotIsInstance(caught.exception, firdesign.DesignError)
            self.assertIn(message, str(caught.exception))

    def test_what_the_engine_refuses_keeps_the_programs_text(self):
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.remez(201, [0, 0.1, 0.2, 0.5], [1, 0], grid_density=33, exact=True)
        self.assertEqual(caught.exception.outcome, "invalid_request")
        self.assertEqual(str(caught.exception), "FILTER LENGTH*GRID DENSITY too large. Array dimensions exceeded.")
        self.assertEqual(len(caught.exception.iteration_deviations), 0)
        with self.assertRaises(firdesign.DesignError) as caught:
            call(numtaps=400, grid_density=17, exact=True)
        self.assertFalse(str(caught.exception).startswith((" ", "ERROR")))

    def test_unsigned_and_other_numpy_arrays_are_edges(self):
        reference = call(bands=[0, 10, 20, 50], fs=100, exact=True)
        for dtype in (numpy.uint16, numpy.uint8, numpy.int32, numpy.float32):
            with self.subTest(dtype=dtype):
                design = call(bands=numpy.array([0, 10, 20, 50], dtype=dtype), fs=100, exact=True)
                self.assertTrue(numpy.array_equal(design.taps, reference.taps))

    def test_lists_tuples_and_arrays_of_the_same_numbers_are_the_same_values(self):
        # Plain lists and tuples are read without NumPy; every form of the
        # same numbers gives the same values, and the same refusal.
        forms = ([0, 10, 20, 50], (0, 10, 20, 50), [0, 10.0, 20, 50.0], [numpy.float64(0), numpy.int64(10), 20, 50])
        for bands in forms:
            with self.subTest(bands=bands):
                expected = call(bands=numpy.array(bands, dtype=numpy.float64), fs=100, exact=True).taps
                self.assertTrue(numpy.array_equal(call(bands=bands, fs=100, exact=True).taps, expected))
        # Ints that a float32 or a truncation would change, rounded to float64
        # as NumPy rounds them; the taps' sum is the response at 0.
        taps = [2**30 + 1, 3, 2**62 + 2**9 + 1, -5, 0.25, -(2**53) - 1]
        for form in (taps, tuple(taps)):
            expected = firdesign.freqz(numpy.array(taps, dtype=numpy.float64), [0.0, 0.1])[1]
            self.assertTrue(numpy.array_equal(firdesign.freqz(form, [0.0, 0.1])[1], expected))
        for bad in ([0, 0.1, 0.2, math.nan], (0, 0.1, 0.2, math.inf), [0, 0.1, 0.2, 0.6], [0, 0.1, 0.2, 2**70],
                    [0, -1, 0.2, 0.5], [0, 0.1, True, 0.5]):
            with self.subTest(bands=bad):
                with self.assertRaises(ValueError) as from_list:
                    call(bands=bad, exact=True)
                with self.assertRaises(ValueError) as from_array:
                    call(bands=numpy.array(bad, dtype=numpy.float64), exact=True)
                self.assertEqual(str(from_list.exception), str(from_array.exception))

    def test_weight_and_type_are_keyword_only_after_desired(self):
        with self.assertRaises(TypeError):
            firdesign.remez(11, [0, 0.125, 0.25, 0.5], [1, 0], [1, 1], "bandpass")


# Each case of DegenerateInputs, run in a child interpreter so that a call
# that never returns fails the test (naming the case) instead of hanging it.
_DEGENERATE_CHILD = r"""
import json, sys, warnings
import numpy
import firdesign
warnings.simplefilter("ignore", firdesign.ForcedZeroWarning)
for line in sys.stdin:
    arguments = json.loads(line)
    try:
        design = firdesign.remez(**arguments, strict=False)
        result = dict(numtaps=len(design), finite=bool(numpy.isfinite(design.taps).all()),
                      deviation=design.deviation)
    except ValueError as error:  # DesignError included
        result = dict(error=str(error))
    print(json.dumps(result), flush=True)
"""


class DegenerateInputs(unittest.TestCase):
    """Either a design, a DesignError or the module's ValueError, never a
    crash, a hang or another error."""

    CASES = [
        dict(fs=1e-300), dict(fs=1e300), dict(fs=5e-324),
        dict(bands=[0, 1e300, 1e301, 1e302]), dict(bands=[0.0, 5e-324, 0.25, 0.5]),
        dict(desired=[1e300, 0]), dict(desired=[-1e300, 1e300]), dict(desired=[1e-300, 0]),
        dict(desired=[3.5e38, 0]), dict(weight=[1e300, 1]), dict(weight=[1e-300, 1]),
        dict(weight=[3.5e38, 1e-45]), dict(numtaps=3, bands=[0.05 * k for k in range(20)], desired=[1] * 10),
        dict(numtaps=400, bands=[0.0, 1e-9, 0.5 - 1e-9, 0.5]),
        dict(numtaps=3, grid_density=1100), dict(type="hilbert", bands=[0.0, 0.5], desired=[1.0]),
        dict(type="hilbert", numtaps=12, bands=[0.0, 0.5], desired=[1e30]),
        dict(type="differentiator", bands=[0.0, 0.5], desired=[0.0]),
        dict(type="differentiator", numtaps=10, bands=[0.25, 0.5], desired=[1e38]),
    ]

    def test_extreme_numbers_give_a_design_or_a_named_refusal(self):
        for path in PATHS:
            for case in self.CASES:
                arguments = dict(LOWPASS, **case, **path)
                with self.subTest(case=case, **path):
                    try:
                        child = subprocess.run([sys.executable, "-c", _DEGENERATE_CHILD],
                                               input=json.dumps(arguments) + "\n", capture_output=True, text=True,
                                               timeout=60)
                    except subprocess.TimeoutExpired:
                        self.fail("no answer within 60 s")
                    self.assertEqual(child.returncode, 0, child.stderr)
                    result = json.loads(child.stdout)
                    if "error" in result:
                        self.assertTrue(result["error"])
                        continue
                    self.assertEqual(result["numtaps"], arguments["numtaps"])
                    self.assertTrue(result["finite"])
                    self.assertGreaterEqual(result["deviation"], 0.0)


class DesignFields(unittest.TestCase):
    def test_iteration_limit_raises_convergence_error_with_the_design(self):
        for path in PATHS:
            with self.subTest(**path):
                with self.assertRaises(firdesign.ConvergenceError) as caught:
                    call(numtaps=61, bands=[0, 0.2, 0.22, 0.5], maxiter=1, **path)
                error = caught.exception
                self.assertIsInstance(error, firdesign.DesignError)
                self.assertEqual(error.outcome, "iteration_limit")
                self.assertIn("maxiter", str(error))
                self.assertFalse(error.design.converged)
                design = call(numtaps=61, bands=[0, 0.2, 0.22, 0.5], maxiter=1, strict=False, **path)
                self.assertEqual(design.outcome, "iteration_limit")
                self.assertFalse(design.converged)
                self.assertEqual((design.iterations, len(design.iteration_deviations)), (1, 1))
                self.assertTrue(numpy.array_equal(design.taps, error.design.taps))

    def test_exact_defaults_are_the_programs(self):
        default = call(exact=True)
        explicit = call(weight=[1, 1], type="bandpass", grid_density=16, fs=1.0, maxiter=25, exact=True)
        numpy_arguments = call(numtaps=numpy.int32(11), bands=numpy.array([0, 0.125, 0.25, 0.5]),
                               desired=(1, 0), weight=numpy.ones(2), maxiter=1000, exact=True)
        for other in (explicit, numpy_arguments):
            self.assertTrue(numpy.array_equal(default.taps, other.taps))
            self.assertEqual(default.deviation, other.deviation)

    def test_array_shapes_and_types(self):
        design = call(numtaps=24, bands=[0, 0.1, 0.15, 0.3, 0.35, 0.5], desired=[0, 1, 0], weight=[1, 2, 1],
                      exact=True)
        self.assertEqual(design.taps.dtype, numpy.float64)
        self.assertEqual(design.taps.shape, (24,))
        self.assertTrue(numpy.array_equal(design.taps, design.taps.astype(numpy.float32)))
        self.assertTrue(numpy.array_equal(design.taps, design.taps[::-1]))
        self.assertEqual(design.band_deviations.shape, (3,))
        self.assertEqual(design.measured_band_deviations.shape, (3,))
        self.assertEqual(design.band_deviations_db.shape, (3,))
        self.assertEqual(design.band_deviations[0], 2 * design.band_deviations[1])
        self.assertEqual(len(design.extremal_frequencies), 13)
        self.assertEqual(len(design.iteration_deviations), design.iterations)
        self.assertIn("numtaps=24", repr(design))
        self.assertIsNone(design.certificate)
        # Read-only, every array (the measured deviations are taken when
        # first read): a Design is what was designed.
        for name in ("taps", "band_deviations", "measured_band_deviations", "band_deviations_db",
                     "extremal_frequencies", "iteration_deviations"):
            with self.subTest(array=name), self.assertRaises(ValueError):
                getattr(design, name)[0] = 1.0
        self.assertIs(design.measured_band_deviations, design.measured_band_deviations)

    def test_differentiator_and_hilbert_have_no_db_row(self):
        for path in PATHS:
            for kind, numtaps in (("differentiator", 20), ("hilbert", 21)):
                with self.subTest(kind, **path):
                    design = call(numtaps=numtaps, type=kind, bands=[0.05, 0.45], desired=[1.0], weight=[1.0],
                                  **path)
                    self.assertTrue(numpy.isnan(design.band_deviations_db).all())
                    self.assertTrue(numpy.allclose(design.taps, -design.taps[::-1], rtol=0, atol=1e-15))


if __name__ == "__main__":
    unittest.main()
