"""Every example in the module's docstrings runs and shows what it says."""
import doctest
import inspect
import unittest

import firdesign

PUBLIC = ["remez", "minimum_length", "estimate_length", "freqz", "srrc", "rc", "Design", "DesignError",
          "ConvergenceError", "ForcedZeroWarning"]


def load_tests(loader, tests, ignore):
    tests.addTests(doctest.DocTestSuite(firdesign, optionflags=doctest.NORMALIZE_WHITESPACE))
    return tests


class Docstrings(unittest.TestCase):
    def test_every_public_name_has_parameters_or_attributes_and_an_example(self):
        finder = doctest.DocTestFinder()
        for name in PUBLIC:
            with self.subTest(name):
                doc = getattr(firdesign, name).__doc__
                self.assertRegex(doc, r"\n(Parameters|Attributes)\n-+\n")
                self.assertIn("\nExamples\n--------\n", doc)
                examples = finder.find(getattr(firdesign, name), name, module=False, globs={})
                self.assertTrue(any(test.examples for test in examples))

    def test_signatures(self):
        expected = {
            "remez": "(numtaps, bands, desired, weight=None, *, type='bandpass', fs=1.0, grid_density=16, maxiter=None, "
                     "exact=False, strict=True, threads=None, gap_tolerance=1e-06)",
            "srrc": "(fs, m, l, alpha)",
            "rc": "(fs, m, l, alpha)",
            "estimate_length": "(bands, desired, max_deviation, fs=1.0)",
            "minimum_length": "(bands, desired, max_deviation, fs=1.0, *, weight=None, type='bandpass', grid_density=16, "
                              "maxiter=None, parity=None, exact=False, max_numtaps=None, threads=None, "
                              "gap_tolerance=1e-06)",
            "freqz": "(taps, worN=8192, fs=1.0)",
        }
        for name, signature in expected.items():
            with self.subTest(name):
                self.assertEqual(str(inspect.signature(getattr(firdesign, name))), signature)
        for name in ("response", "response_db"):
            with self.subTest(name):
                self.assertEqual(str(inspect.signature(getattr(firdesign.Design, name))), "(worN=8192, *, fs=None)")
        self.assertEqual(str(inspect.signature(firdesign.Design.plot)), "(ax=None, *, db=True)")

    def test_the_thread_setting_is_documented(self):
        self.assertIn("FIRDESIGN_THREADS", firdesign.remez.__doc__)
        self.assertIn("FIRDESIGN_THREADS", firdesign.__doc__)


if __name__ == "__main__":
    unittest.main()
