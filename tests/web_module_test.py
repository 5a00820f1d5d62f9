"""firdesign-web's designs against the Python module's, over loopback.

Run by ctest as: web_module_test.py BUILD_DIR EXAMPLES_DIR, with the
module's folder on PYTHONPATH. Every bundled design example, on both paths,
and the shortest length of the bundled lowpass's requirement, must give the
module's taps and deviations bit for bit. Exit status 77 (skipped) when the
module is not built.
"""

import json
import os
import re
import subprocess
import sys
import unittest
import urllib.request

BUILD_DIR = ""
EXAMPLES_DIR = ""
WAIT_SECONDS = 120


def example_answers(path):
    """The design of a firdesign answer file: numtaps, type, edges, desired, weights, fs."""
    with open(path, encoding="ascii") as answers:
        lines = [line.strip() for line in answers]
    # The two file names, the plot scale, fs, the response range, then the
    # four design numbers, the edges, two answers N, the desired values and
    # the weights.
    fs = float(lines[3])
    numtaps, kind, _, _ = (int(v) for v in lines[5].split(","))
    edges = [float(v) for v in lines[6].split(",")]
    desired = [float(v) for v in lines[9].split(",")]
    weights = [float(v) for v in lines[10].split(",")]
    return numtaps, {1: "bandpass", 2: "differentiator", 3: "hilbert"}[kind], edges, desired, weights, fs


class ModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen([os.path.join(BUILD_DIR, "firdesign-web"), "--listen", "127.0.0.1:0"],
                                      stdout=subprocess.PIPE, text=True)
        match = re.search(r"http://127\.0\.0\.1:\d+/", cls.server.stdout.readline())
        assert match, "firdesign-web printed no address"
        cls.url = match.group(0)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        assert cls.server.wait(timeout=WAIT_SECONDS) == 0

    def post(self, route, body):
        request = urllib.request.Request(self.url + route.lstrip("/"), data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=WAIT_SECONDS) as answer:
            return json.load(answer)

    def test_examples_on_both_paths(self):
        import firdesign

        files = sorted(name for name in os.listdir(EXAMPLES_DIR) if name.endswith(".txt") and "pulse" not in name)
        self.assertEqual(len(files), 5)
        for name in files:
            numtaps, kind, edges, desired, weights, fs = example_answers(os.path.join(EXAMPLES_DIR, name))
            for exact in (True, False):
                with self.subTest(example=name, exact=exact):
                    answer = self.post("/api/design", {"numtaps": numtaps, "bands": edges, "desired": desired,
                                                       "weight": weights, "type": kind, "fs": fs, "exact": exact})
                    design = firdesign.remez(numtaps, edges, desired, weights, type=kind, fs=fs, exact=exact)
                    self.assertEqual(answer["taps"], design.taps.tolist())
                    self.assertEqual(answer["band_deviations"], design.band_deviations.tolist())
                    self.assertEqual(answer["measured_band_deviations"], design.measured_band_deviations.tolist())
                    self.assertEqual(answer["outcome"], design.outcome)
                    if not exact:
                        self.assertEqual(answer["certificate"]["gap"], design.certificate.gap)

    def test_shortest_length(self):
        import firdesign

        for exact in (True, False):
            with self.subTest(exact=exact):
                answer = self.post("/api/minimum-length", {"bands": [0, 1000, 1500, 4000], "desired": [1, 0],
                                                           "max_deviation": [0.01, 0.001], "fs": 8000,
                                                           "exact": exact})
                design = firdesign.minimum_length([0, 1000, 1500, 4000], [1, 0], [0.01, 0.001], fs=8000,
                                                  exact=exact)
                self.assertEqual(answer["numtaps"], len(design))
                self.assertEqual(answer["taps"], design.taps.tolist())


def main():
    global BUILD_DIR, EXAMPLES_DIR
    BUILD_DIR, EXAMPLES_DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    try:
        import firdesign  # noqa: F401
    except ImportError as error:
        print("the Python module is not built (%s): skipped" % error)
        return 77
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(ModuleTest)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
