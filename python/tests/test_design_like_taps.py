"""A Design behaves like its taps, pickles, and gives its frequency
response; firdesign.freqz agrees with a direct NumPy evaluation."""
import concurrent.futures
import pickle
import unittest

import numpy

import firdesign


def direct_response(taps, frequencies, fs):
    n = numpy.arange(len(taps))
    return numpy.exp(-2j * numpy.pi * numpy.outer(numpy.asarray(frequencies) / fs, n)) @ numpy.asarray(taps)


def designs():
    return [
        firdesign.remez(31, [0, 1000, 1500, 4000], [1, 0], [1, 10], fs=8000, exact=True),
        firdesign.remez(32, [0, 0.1, 0.15, 0.5], [1, 0]),
        firdesign.remez(21, [0.05, 0.45], [1], type="hilbert"),
        firdesign.remez(20, [0, 0.4], [1], type="differentiator", exact=True),
    ]


def numtaps_of(design):
    return len(design)


class LikeItsTaps(unittest.TestCase):
    def test_array_protocol_length_indexing_iteration_convolution(self):
        for design in designs():
            with self.subTest(design=repr(design)):
                taps = design.taps
                self.assertTrue(numpy.array_equal(numpy.asarray(design), taps))
                self.assertEqual(numpy.asarray(design, dtype=numpy.float32).dtype, numpy.float32)
                self.assertEqual(len(design), len(taps))
                self.assertEqual(design[3], taps[3])
                self.assertEqual(design[-1], taps[-1])
                self.assertTrue(numpy.array_equal(design[2:5], taps[2:5]))
                self.assertEqual(list(design), list(taps))
                x = numpy.linspace(-1, 1, 50)
                self.assertTrue(numpy.array_equal(numpy.convolve(x, design), numpy.convolve(x, taps)))
                with self.assertRaises(IndexError):
                    design[len(taps)]

    def test_pickle_round_trip_and_a_process_pool(self):
        for design in designs():
            with self.subTest(design=repr(design)):
                copy = pickle.loads(pickle.dumps(design))
                for name in ("taps", "band_deviations", "measured_band_deviations", "band_deviations_db",
                             "extremal_frequencies", "iteration_deviations"):
                    self.assertTrue(numpy.array_equal(getattr(copy, name), getattr(design, name), equal_nan=True))
                for name in ("deviation", "iterations", "converged", "outcome", "certificate", "transition_peaks",
                             "fs", "type", "exact"):
                    self.assertEqual(getattr(copy, name), getattr(design, name))
                self.assertEqual(repr(copy), repr(design))
        with concurrent.futures.ProcessPoolExecutor(max_workers=2) as pool:
            self.assertEqual(list(pool.map(numtaps_of, designs())), [31, 32, 21, 20])
        with self.assertRaises((ValueError, TypeError)):
            firdesign.Design.__new__(firdesign.Design).__setstate__((1, 2))
        # A state of one item too many is no design's either.
        state = designs()[0].__reduce_ex__(2)[2]
        with self.assertRaises(ValueError):
            firdesign.Design.__new__(firdesign.Design).__setstate__(tuple(state) + (None,))


class MeasuredDeviations(unittest.TestCase):
    def test_agree_with_a_dense_numpy_evaluation(self):
        cases = [(31, [0, .1, .2, .5], [1, 0], "bandpass"), (101, [0, .1, .12, .5], [1, 0], "bandpass"),
                 (24, [0, .1, .15, .3, .35, .5], [0, 1, 0], "bandpass"), (21, [.05, .45], [1], "hilbert"),
                 (20, [0, .4], [1], "differentiator"), (301, [0, .2, .22, .5], [1, 0], "bandpass")]
        for exact in (True, False):
            for numtaps, bands, desired, kind in cases:
                with self.subTest(numtaps=numtaps, type=kind, exact=exact):
                    design = firdesign.remez(numtaps, bands, desired, type=kind, exact=exact, strict=False)
                    for b, value in enumerate(desired):
                        f = numpy.linspace(bands[2 * b], bands[2 * b + 1], 20001)
                        gain = numpy.abs(direct_response(design.taps, f, 1.0))
                        want = value * f if kind == "differentiator" else value
                        dense = numpy.abs(want - gain).max()
                        measured = design.measured_band_deviations[b]
                        # Never below what a 20001-point grid finds, and not
                        # far above it (the refined peaks lie between its points).
                        self.assertGreaterEqual(measured, dense * (1 - 1e-9))
                        self.assertLessEqual(measured, dense * (1 + 1e-3))


class Response(unittest.TestCase):
    def test_agrees_with_a_direct_evaluation(self):
        for design in designs():
            with self.subTest(design=repr(design)):
                f, h = design.response()
                self.assertEqual(len(f), 8192)
                self.assertEqual(f[0], 0.0)
                self.assertLess(f[-1], design.fs / 2)
                numpy.testing.assert_allclose(numpy.diff(f), design.fs / 2 / 8192, rtol=1e-9)
                self.assertLess(numpy.abs(h - direct_response(design.taps, f, design.fs)).max(), 1e-12)
                # An array of frequencies, in the design's units or another fs.
                points = numpy.array([0.0, 0.1, 0.25, 0.5, 0.9, -0.3]) * design.fs
                f2, h2 = design.response(points)
                self.assertTrue(numpy.array_equal(f2, points))
                self.assertLess(numpy.abs(h2 - direct_response(design.taps, points, design.fs)).max(), 1e-12)
                f3, h3 = design.response(points / design.fs, fs=1.0)
                self.assertLess(numpy.abs(h3 - h2).max(), 1e-12)
                f4, db = design.response_db(64)
                _, h4 = design.response(64)
                numpy.testing.assert_allclose(db, 20 * numpy.log10(numpy.abs(h4)), rtol=1e-12, atol=1e-9)

    def test_freqz_takes_any_taps(self):
        rng = numpy.random.default_rng(17)
        for count in (1, 2, 7, 300, 2049):
            taps = rng.standard_normal(count)
            with self.subTest(count=count):
                f, h = firdesign.freqz(taps, 257, 48000.0)
                self.assertEqual(h.dtype, numpy.complex128)
                scale = numpy.abs(taps).sum()
                self.assertLess(numpy.abs(h - direct_response(taps, f, 48000.0)).max(), 1e-12 * max(1.0, scale / 10))
        f, h = firdesign.freqz([1.0, 1.0], [0.0, 0.25, 0.5])
        numpy.testing.assert_allclose(h, [2.0, 1 - 1j, 0.0], atol=1e-15)
        with self.assertRaises(ValueError):
            firdesign.freqz([1.0, numpy.nan], 8)
        with self.assertRaises(ValueError):
            firdesign.freqz([1.0], 0)
        with self.assertRaises(ValueError):
            firdesign.freqz([1.0], 8, fs=0.0)
        with self.assertRaises(TypeError):
            firdesign.freqz([1.0], 8.0)
        self.assertEqual(firdesign.freqz(firdesign.remez(11, [0, .1, .2, .5], [1, 0]), 4)[1].shape, (4,))


if __name__ == "__main__":
    unittest.main()
