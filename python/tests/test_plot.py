"""Design.plot: the response drawn with matplotlib against the band edges
and each band's allowed region (desired +/- the band's deviation), the
frequency axis ending at fs/2; and a clear ImportError without matplotlib."""
import os
import pickle
import subprocess
import sys
import unittest

import numpy

import firdesign

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as pyplot
except ImportError:
    matplotlib = None

LOWPASS = dict(numtaps=32, bands=[0, 1000, 1500, 4000], desired=[1, 0], weight=[1, 10], fs=8000)


def lowpass(**changes):
    arguments = dict(LOWPASS, **changes)
    return firdesign.remez(arguments.pop("numtaps"), arguments.pop("bands"), arguments.pop("desired"),
                           arguments.pop("weight"), **arguments)


def labelled(ax, label):
    return [line for line in ax.get_lines() if line.get_label() == label]


def regions(ax):
    """The shaded regions, as (lower frequency, upper frequency, vertices)."""
    shaded = []
    for collection in ax.collections:
        vertices = numpy.concatenate([path.vertices for path in collection.get_paths()])
        shaded.append((vertices[:, 0].min(), vertices[:, 0].max(), vertices))
    return sorted(shaded, key=lambda region: region[0])


def edges(ax):
    found = set()
    for line in ax.get_lines():
        x = numpy.asarray(line.get_xdata(), dtype=float)
        if line.get_linestyle() == "--" and len(x) == 2 and x[0] == x[1]:
            found.add(float(x[0]))
    return sorted(found)


def within(vertices, low, high, tolerance):
    """Every vertex of a region lies on one of its two bounds (functions of
    frequency)."""
    f, y = vertices[:, 0], vertices[:, 1]
    return bool(numpy.all(numpy.minimum(numpy.abs(y - low(f)), numpy.abs(y - high(f))) <= tolerance))


@unittest.skipIf(matplotlib is None, "matplotlib (Debian's python3-matplotlib) is not installed")
class Picture(unittest.TestCase):
    def tearDown(self):
        pyplot.close("all")

    def test_the_lowpass_in_db(self):
        design = lowpass()
        ax = design.plot()
        self.assertIs(ax, pyplot.gca())
        self.assertEqual(ax.get_xlim(), (0.0, 4000.0))
        self.assertEqual(ax.get_ylabel(), "Response (dB)")
        (line,) = labelled(ax, "response")
        f = numpy.asarray(line.get_xdata())
        self.assertEqual((f[0], f[-1]), (0.0, 4000.0))
        _, want = design.response_db(f)
        shown = numpy.isfinite(line.get_ydata())
        self.assertGreater(shown.mean(), 0.99)
        numpy.testing.assert_allclose(numpy.asarray(line.get_ydata())[shown], want[shown], rtol=0, atol=1e-9)
        self.assertEqual(edges(ax), [0.0, 1000.0, 1500.0, 4000.0])

        passband, stopband = regions(ax)
        pass_dev, stop_dev = design.band_deviations
        self.assertEqual(passband[:2], (0.0, 1000.0))
        self.assertEqual(stopband[:2], (1500.0, 4000.0))
        numpy.testing.assert_allclose([passband[2][:, 1].min(), passband[2][:, 1].max()],
                                      20 * numpy.log10([1 - pass_dev, 1 + pass_dev]), atol=1e-9)
        # The stopband reaches down to no gain: from the bottom of the axes,
        # below everything drawn, up to its deviation.
        bottom, top = ax.get_ylim()
        self.assertAlmostEqual(stopband[2][:, 1].max(), 20 * numpy.log10(stop_dev), places=9)
        self.assertAlmostEqual(stopband[2][:, 1].min(), bottom, places=9)
        self.assertLess(bottom, numpy.nanmin(line.get_ydata()))
        self.assertGreater(top, numpy.nanmax(line.get_ydata()))
        self.assertEqual(len(ax.get_legend().get_texts()), 3)

    def test_the_lowpass_as_a_gain_into_given_axes(self):
        figure, (first, second) = pyplot.subplots(1, 2)
        design = lowpass()
        self.assertIs(design.plot(first, db=False), first)
        self.assertEqual(len(second.get_lines()) + len(second.collections), 0)
        self.assertEqual(first.get_xlim(), (0.0, 4000.0))
        self.assertEqual(first.get_ylabel(), "Gain")
        (line,) = labelled(first, "response")
        _, h = design.response(numpy.asarray(line.get_xdata()))
        numpy.testing.assert_allclose(line.get_ydata(), numpy.abs(h), rtol=0, atol=1e-12)
        passband, stopband = regions(first)
        pass_dev, stop_dev = design.band_deviations
        numpy.testing.assert_allclose(sorted(set(passband[2][:, 1])), [1 - pass_dev, 1 + pass_dev], atol=1e-12)
        numpy.testing.assert_allclose(sorted(set(stopband[2][:, 1])), [0.0, stop_dev], atol=1e-12)

    def test_each_kind_of_band_is_shaded_where_its_response_lies(self):
        shortest = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], 8000)
        slope = 0.00025
        differentiator = firdesign.remez(32, [0, 4000], [slope], [3], type="differentiator", fs=8000)
        per_hz = differentiator.certificate.upper / 3
        one, zero = (lambda f: 1.0 + 0 * f), (lambda f: 0 * f)
        exact_differentiator = firdesign.remez(32, [0, 4000], [slope], type="differentiator", fs=8000, exact=True)
        reported = exact_differentiator.band_deviations[0]
        # Per case its bands and, per band, the desired gain and the
        # deviation allowed as functions of frequency (None: the band's
        # band_deviations throughout). The exact path's deviations are the
        # exchange's, which its 32-bit taps may exceed a little.
        cases = [
            ("lowpass", lowpass(), [(0, 1000), (1500, 4000)], [one, zero], None),
            ("exact lowpass", lowpass(exact=True), [(0, 1000), (1500, 4000)], [one, zero], None),
            ("exact differentiator", exact_differentiator, [(0, 4000)], [lambda f: slope * f],
             [lambda f: reported * f]),
            ("shortest length", shortest, [(0, 1000), (1500, 4000)], [one, zero], None),
            ("linear band", firdesign.remez(63, [0, 0.1, 0.15, 0.5], [(1.0, 1.2), 0]), [(0, 0.1), (0.15, 0.5)],
             [lambda f: 1.0 + 2.0 * f, zero], None),
            ("negative gain", firdesign.remez(31, [0, 0.1, 0.2, 0.5], [-1, 0]), [(0, 0.1), (0.2, 0.5)], [one, zero],
             None),
            ("hilbert", firdesign.remez(31, [200, 3800], [1], type="hilbert", fs=8000), [(200, 3800)], [one], None),
            ("differentiator", differentiator, [(0, 4000)], [lambda f: slope * f], [lambda f: per_hz * f]),
        ]
        for name, design, bands, gains, allowed in cases:
            if allowed is None:
                allowed = [lambda f, d=d: d + 0 * f for d in design.band_deviations]
            for db in (False, True):
                with self.subTest(name, db=db):
                    pyplot.close("all")
                    ax = design.plot(db=db)
                    self.assertEqual(ax.get_xlim(), (0.0, design.fs / 2))
                    self.assertEqual(edges(ax), sorted({float(edge) for band in bands for edge in band}))
                    shaded = regions(ax)
                    self.assertEqual(len(shaded), len(bands))
                    (line,) = labelled(ax, "response")
                    f, values = numpy.asarray(line.get_xdata()), numpy.asarray(line.get_ydata())
                    bottom = ax.get_ylim()[0]
                    for (lower, upper), gain, allow, (start, end, vertices) in zip(bands, gains, allowed, shaded):
                        def low(x, gain=gain, allow=allow):
                            return numpy.maximum(gain(x) - allow(x), 0.0)

                        def high(x, gain=gain, allow=allow):
                            return gain(x) + allow(x)

                        self.assertEqual(end, upper)
                        if not db:
                            self.assertEqual(start, lower)
                            self.assertTrue(within(vertices, low, high, 1e-12))
                            if design.exact:
                                continue
                            inside = (f >= lower) & (f <= upper)
                            slack = 1e-9 * max(1.0, float(high(f[inside]).max()))
                            self.assertTrue(numpy.all(values[inside] <= high(f[inside]) + slack))
                            self.assertTrue(numpy.all(values[inside] >= low(f[inside]) - slack))
                            continue
                        # In dB from the first frequency with some gain; a
                        # bound of no gain is the bottom of the axes.
                        self.assertTrue(lower <= start < lower + (upper - lower) / 32)

                        def in_db(gain):
                            return numpy.where(gain > 0, 20 * numpy.log10(numpy.where(gain > 0, gain, 1.0)), bottom)

                        self.assertTrue(within(vertices, lambda x: in_db(low(x)), lambda x: in_db(high(x)), 1e-6))
                        self.assertGreater(bottom, -400)

    def test_a_band_of_a_callable_shows_its_edges_alone(self):
        design = firdesign.remez(41, [0, 0.1, 0.15, 0.5], [lambda f: 1.0 - f, 0])
        ax = design.plot(db=False)
        self.assertEqual(edges(ax), [0.0, 0.1, 0.15, 0.5])
        (stopband,) = regions(ax)
        self.assertEqual(stopband[:2], (0.15, 0.5))

    def test_a_pickled_design_draws_the_same_picture(self):
        design = lowpass()
        copy = pickle.loads(pickle.dumps(design))
        drawn = [regions(d.plot(pyplot.figure().gca()))[1][2] for d in (design, copy)]
        self.assertTrue(numpy.array_equal(drawn[0], drawn[1]))
        # The state of a design pickled before designs kept their bands: the
        # response alone.
        state = design.__getstate__()
        older = firdesign.Design.__new__(firdesign.Design)
        older.__setstate__(state[:16])
        ax = older.plot(pyplot.figure().gca())
        self.assertEqual((len(ax.collections), edges(ax), ax.get_xlim()), (0, [], (0.0, 4000.0)))
        self.assertEqual(len(labelled(ax, "response")), 1)
        for table in ("bands", numpy.zeros((2, 5))):
            with self.subTest(table=table), self.assertRaises((ValueError, TypeError)):
                firdesign.Design.__new__(firdesign.Design).__setstate__(state[:16] + (table,))

    def test_wrong_arguments(self):
        design = lowpass()
        for arguments, keywords in (((), {"db": 1}), ((), {"db": None}), (("axes",), {}), ((pyplot.figure(),), {})):
            with self.subTest(arguments=arguments, keywords=keywords), self.assertRaises(TypeError):
                design.plot(*arguments, **keywords)
        with self.assertRaises(TypeError):
            design.plot(pyplot.gca(), False)


class WithoutMatplotlib(unittest.TestCase):
    def test_the_module_works_and_plot_says_what_is_missing(self):
        program = (
            "import sys\n"
            "sys.modules['matplotlib'] = None\n"
            "import firdesign\n"
            "design = firdesign.remez(32, [0, 1000, 1500, 4000], [1, 0], [1, 10], fs=8000)\n"
            "try:\n"
            "    design.plot()\n"
            "except ImportError as error:\n"
            "    print(type(error).__name__, error.name, error)\n"
        )
        ran = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, timeout=300,
                             env=dict(os.environ))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(ran.stderr, "")
        self.assertRegex(ran.stdout, r"^ImportError matplotlib .*matplotlib.*python3-matplotlib")


if __name__ == "__main__":
    unittest.main()
