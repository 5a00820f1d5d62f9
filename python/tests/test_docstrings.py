"""Every example in the module's docstrings runs and shows what it says."""
import doctest
import unittest

import firdesign

PUBLIC = ["remez", "minimum_length", "estimate_length", "srrc", "rc", "Design", "DesignError"]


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


if __name__ == "__main__":
    unittest.main()
