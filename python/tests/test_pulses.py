"""srrc and rc against the srrcpulse and rcpulse programs, and what they
refuse."""
import math
import pathlib
import subprocess
import tempfile
import unittest

import numpy

import firdesign
from program_runs import PROGRAM_DIR
from record_text import e_field, list_directed

GENERATORS = [("srrcpulse", firdesign.srrc, 64), ("rcpulse", firdesign.rc, 32)]


def run_generator(program, fs, m, l, alpha):
    """The list file's (t, g) text pairs and the subfilter file's g texts."""
    answers = "\n".join(["taps.lst", "taps.sub", "taps.rsp", fs, m, l, alpha]) + "\n"
    with tempfile.TemporaryDirectory() as folder:
        completed = subprocess.run([str(PROGRAM_DIR / program)], input=answers.encode(), cwd=folder,
                                   capture_output=True, timeout=60, check=True)
        assert completed.returncode == 0
        folder = pathlib.Path(folder)
        listed = [line.split() for line in (folder / "taps.lst").read_text().splitlines()]
        subfilter_lines = (folder / "taps.sub").read_text().splitlines()
    coefficients = [line.split("] = ")[1].rstrip(";") for line in subfilter_lines if "] = " in line]
    return listed, coefficients


class AgainstThePrograms(unittest.TestCase):
    def test_taps_and_subfilters_match_the_programs_files(self):
        cases = [("2400", "4", "2", "0.5"), ("1", "7", "3", "0.35"), ("9600", "1", "1", "0"),
                 ("1000", "128", "4", "0.25"), ("2400", "3", "0", "0.5"), ("33.3", "5", "2", "1")]
        for program, call, bits in GENERATORS:
            for fs, m, l, alpha in cases:
                with self.subTest(program=program, fs=fs, m=m, l=l, alpha=alpha):
                    listed, coefficients = run_generator(program, fs, m, l, alpha)
                    t, g, subfilters = call(float(fs), int(m), int(l), float(alpha))
                    self.assertEqual([[list_directed(a, bits), list_directed(b, bits)] for a, b in zip(t, g)],
                                     listed)
                    self.assertEqual([e_field(value, 15, 6, bits) for value in subfilters.ravel()], coefficients)


class Shapes(unittest.TestCase):
    def test_values_and_layout(self):
        t, g, subfilters = firdesign.srrc(1.0, 4, 2, 0.5)
        expected = [1.1366198, 0.94422485, 0.50916422, 0.11685399, -0.061799173, -0.064950903, -0.019716031,
                    0.0023032145, 0.0037277221]
        numpy.testing.assert_allclose(g[8:], expected, rtol=5e-8)
        self.assertTrue(numpy.array_equal(g, g[::-1]))
        numpy.testing.assert_array_equal(t, numpy.arange(-8, 9) / 4)
        # Subfilter i holds taps i, i + M, i + 2M, ...; the last tap is in none.
        self.assertEqual(subfilters.shape, (4, 4))
        for i in range(4):
            numpy.testing.assert_array_equal(subfilters[i], g[i:16:4])
        t, g, subfilters = firdesign.rc(2400.0, 4, 2, 0.5)
        self.assertEqual(g[8], 1.0)
        self.assertTrue(numpy.array_equal(g, g.astype(numpy.float32)))
        for call in (firdesign.srrc, firdesign.rc):
            t, g, subfilters = call(2400.0, 3, 0, 0.5)
            self.assertEqual((t.shape, g.shape, subfilters.shape), ((1,), (1,), (3, 0)))
            t, g, subfilters = call(2400.0, 512, 1, 0.25)
            self.assertEqual((g.shape, subfilters.shape), ((1025,), (512, 2)))

    def test_refusals(self):
        # fs is checked first, as remez checks it, in the module's words.
        for call in (firdesign.srrc, firdesign.rc):
            for fs in (0.0, -2400.0, math.nan, math.inf):
                with self.subTest(call=call.__name__, fs=fs), self.assertRaises(ValueError) as caught:
                    call(fs, 4, 2, 0.5)
                self.assertNotIsInstance(caught.exception, firdesign.DesignError)
                self.assertIn("fs must be finite and greater than 0, not " + repr(fs), str(caught.exception))
        refused = [(2400.0, 0, 2, 0.5),
                   (2400.0, -4, 2, 0.5), (2400.0, 513, 0, 0.5), (2400.0, 4, -1, 0.5), (2400.0, 513, 1, 0.5),
                   (2400.0, 2**40, 2**40, 0.5), (2400.0, 4, 2**31, 0.5), (2400.0, 4, 2, -0.01),
                   (2400.0, 4, 2, 1.01), (2400.0, 4, 2, math.nan), (2400.0, 4, 2, math.inf)]
        for call in (firdesign.srrc, firdesign.rc):
            for arguments in refused:
                with self.subTest(call=call.__name__, arguments=arguments):
                    with self.assertRaises(firdesign.DesignError) as caught:
                        call(*arguments)
                    self.assertTrue(str(caught.exception))
            for arguments in [("2400", 4, 2, 0.5), (2400.0, 4.0, 2, 0.5), (2400.0, 4, "2", 0.5),
                              (2400.0, 4, 2, None)]:
                with self.subTest(call=call.__name__, arguments=arguments), self.assertRaises(TypeError):
                    call(*arguments)
        with self.assertRaises(firdesign.DesignError) as caught:
            firdesign.srrc(2400.0, 64, 9, 0.5)
        self.assertEqual(str(caught.exception), "M*L MUST BE LESS THAN OR EQUAL TO 512.")


if __name__ == "__main__":
    unittest.main()
