"""remez against the firdesign program: for the same answers, the same
taps (as the coefficient file holds them), the same deviation on every
console line, band deviations and extremal frequencies as the listing shows
them, and, when the design cannot be made, the same named outcome after the
same deviation lines. Every call here is on the exact path (exact=True),
and takes what the program would report (strict=False)."""
import random
import unittest
import warnings

import firdesign
from program_runs import (GOLDEN_DIR, answers_for, deviation_lines, expected_texts, golden_run, read_answers,
                          run_firdesign, shown_texts)
from record_text import e_field


def _case(numtaps, type, bands, desired, weight, grid_density=16, fs=8000.0):
    return dict(numtaps=numtaps, type=type, bands=bands, desired=desired, weight=weight,
                grid_density=grid_density, fs=fs)


def exact_remez(**case):
    """remez on the exact path as the program runs it: designs that did not
    converge are returned, and the program's grid density 0 (its default)
    is the module's 16."""
    arguments = dict(case, exact=True, strict=False)
    arguments["grid_density"] = case["grid_density"] or 16
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", firdesign.ForcedZeroWarning)
        return firdesign.remez(**arguments)


# Requests the engine cannot carry through, one per named outcome the
# module's checks still let reach it, and a design that ends in the
# program's failure-to-converge notice.
NAMED_OUTCOMES = [
    ("broke_down_in_rounding", _case(21, "bandpass", [0.0, 2000.0, 2000.0, 4000.0], [1.0, 0.0], [1.0, 1.0])),
    ("broke_down_in_rounding",
     _case(110, "differentiator", [0.01, 0.021, 0.021, 0.1645], [0.0, 1.0], [6.0, 10.0], 12, 1.0)),
    ("deviation_stalled", _case(99, "bandpass", [161.0, 580.0], [1.0], [6.0], 9, 2000.0)),
]

# Requests that once reached the engine's named outcomes and are now
# refused by the module's own checks first, with the argument named.
REFUSED_FIRST = [
    ("bands", _case(21, "bandpass", [1000.0, 1000.0], [1.0], [1.0])),
    ("bands", _case(21, "bandpass", [800.0, 3200.0, 2400.0, 0.0008], [1.0, 0.0], [1.0, 1.0])),
    ("bands", _case(20, "differentiator", [0.0, 0.0, 1000.0, 3000.0], [1.0, 1.0], [1.0, 1.0])),
    ("weight", _case(21, "bandpass", [0.0, 1000.0, 1500.0, 4000.0], [1.0, 0.0], [1.0, 0.0])),
]


def random_cases(seed, count):
    """Designs of every type with random lengths, edges, values and weights,
    all numbers short decimals (the program reads them as typed)."""
    rng = random.Random(seed)
    cases = []
    for _ in range(count):
        fs = rng.choice([1.0, 2.0, 3.7, 8000.0, 44100.0])
        kind = rng.choice(["bandpass"] * 4 + ["differentiator", "hilbert"])
        numtaps = rng.choice([rng.randint(3, 40), rng.randint(3, 40), rng.randint(40, 220)])
        density = rng.choice([0, 8, 16, 20])
        if kind == "bandpass":
            nbands = rng.choice([2, 2, 3, 4, 5, 10])
            steps = sorted(rng.sample(range(0, 201), 2 * nbands))
            bands = [round(step / 400 * fs, 4) for step in steps]
            desired = [rng.choice([0.0, 1.0, 1.0, 0.5, 2.0]) for _ in range(nbands)]
            weight = [rng.choice([1.0, 1.0, 2.5, 10.0, 0.3]) for _ in range(nbands)]
        elif kind == "differentiator":
            upper = rng.randint(100, 200)
            bands = [round(rng.choice([0, 1, 5]) / 400 * fs, 4), round(upper / 400 * fs, 4)]
            desired = [round(rng.uniform(0.5, 3.0), 2) / fs]
            weight = [1.0]
        else:
            lower = rng.randint(4, 40)
            bands = [round(lower / 400 * fs, 4), round(rng.choice([200 - lower, 200]) / 400 * fs, 4)]
            desired = [1.0]
            weight = [1.0]
        cases.append(_case(numtaps, kind, bands, desired, weight, density, fs))
    return cases


class SameBitsAsTheProgram(unittest.TestCase):
    def assertFailsAsProgram(self, error, run):
        """The program's message, after the same deviation lines, and no
        coefficient file."""
        self.assertIn("\n ERROR -- " + str(error) + "\n", run.out)
        self.assertEqual(["DEVIATION = " + e_field(value, 20, 8, 64) for value in error.iteration_deviations],
                         deviation_lines(run.out))
        self.assertIsNone(run.coefficients)

    def assertSameAsProgram(self, design, type, run):
        self.assertEqual(expected_texts(design, type), shown_texts(run))
        self.assertEqual("FAILURE TO CONVERGE" in run.listing, design.outcome == "deviation_stalled")

    def test_golden_designs(self):
        answer_files = sorted(GOLDEN_DIR.glob("*.txt"))
        self.assertGreaterEqual(len(answer_files), 6)
        for answers in answer_files:
            with self.subTest(answers.stem):
                arguments = read_answers(answers.read_text())
                design = exact_remez(**arguments)
                self.assertEqual(design.outcome, "converged")
                self.assertSameAsProgram(design, arguments["type"], golden_run(answers.stem))

    def test_random_designs(self):
        outcomes = set()
        for case in random_cases(20261223, 40):
            with self.subTest(case=case):
                run = run_firdesign(answers_for(case))
                try:
                    design = exact_remez(**case)
                except firdesign.DesignError as error:
                    outcomes.add(error.outcome)
                    self.assertFailsAsProgram(error, run)
                    continue
                outcomes.add(design.outcome)
                self.assertSameAsProgram(design, case["type"], run)
        self.assertIn("converged", outcomes)

    def test_named_outcomes(self):
        for outcome, case in NAMED_OUTCOMES:
            with self.subTest(outcome, case=case):
                run = run_firdesign(answers_for(case))
                if outcome == "deviation_stalled":
                    design = exact_remez(**case)
                    self.assertEqual(design.outcome, outcome)
                    self.assertFalse(design.converged)
                    self.assertSameAsProgram(design, case["type"], run)
                    with self.assertRaises(firdesign.ConvergenceError) as caught:
                        firdesign.remez(**case, exact=True)
                    self.assertEqual(caught.exception.outcome, outcome)
                    continue
                with self.assertRaises(firdesign.DesignError) as caught:
                    exact_remez(**case)
                self.assertEqual(caught.exception.outcome, outcome)
                self.assertFailsAsProgram(caught.exception, run)

    def test_what_the_module_refuses_first(self):
        for argument, case in REFUSED_FIRST:
            with self.subTest(case=case), self.assertRaises(ValueError) as caught:
                exact_remez(**case)
            self.assertNotIsInstance(caught.exception, firdesign.DesignError)
            self.assertIn(argument, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
