#!/usr/bin/python3
"""Times a general LP solver on the 400-tap benchmark design's grid problem.

The design engine finds the best weighted Chebyshev approximation on a dense
grid by the exchange method. The same problem, written as a linear program,

    minimize delta
    subject to  -delta <= w(f) (P(f) - d(f)) <= delta  at every grid point f,
                P(f) = sum of a(k) cos(2 pi k f), k = 0 .. cosineCount - 1,

is given here to scipy.optimize.linprog (HiGHS). The grid, desired values and
weights are the engine's own, read from grid_problem_dump, so both solvers
answer the same discrete problem. The script times the solver, checks that
its optimal delta agrees with the engine's deviation (also solved once more
with tighter tolerances), times the engine's
design alone with the benchmark program (at one thread and at every thread)
and prints the ratios.

Usage: lp_comparison.py GRID_PROBLEM_DUMP [BENCHMARK_DESIGN] [--repetitions N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

import numpy as np
from scipy.optimize import linprog


def read_problem(dump_program):
    """The grid problem and the engine's answer, from the dump program."""
    text = subprocess.run([dump_program], check=True, capture_output=True, text=True).stdout
    problem = {"points": [], "coefficients": []}
    for line in text.splitlines():
        key, *values = line.split()
        if key == "point":
            problem["points"].append([float(v) for v in values])
        elif key == "coefficient":
            problem["coefficients"].append(float(values[0]))
        elif key == "end":
            problem[key] = values[0]
        elif key in ("cosineCount", "gridCount", "iterations"):
            problem[key] = int(values[0])
        else:
            problem[key] = float(values[0])
    points = np.array(problem["points"])
    problem["frequency"], problem["desired"], problem["weight"] = points.T
    problem["coefficients"] = np.array(problem["coefficients"])
    assert len(points) == problem["gridCount"]
    assert len(problem["coefficients"]) == problem["cosineCount"]
    return problem


def cosine_basis(problem):
    """cos(2 pi k f) for every grid point (rows) and k (columns)."""
    k = np.arange(problem["cosineCount"])
    return np.cos(2.0 * np.pi * np.outer(problem["frequency"], k))


def build_lp(problem):
    """linprog's arguments for the minimax problem; the unknowns are a(0..n-1), delta."""
    basis = cosine_basis(problem)
    w = np.abs(problem["weight"])[:, None]
    wd = np.abs(problem["weight"]) * problem["desired"]
    ones = np.ones((len(wd), 1))
    # w (P - d) <= delta and -w (P - d) <= delta.
    a_ub = np.vstack([np.hstack([w * basis, -ones]), np.hstack([-w * basis, -ones])])
    b_ub = np.concatenate([wd, -wd])
    c = np.zeros(problem["cosineCount"] + 1)
    c[-1] = 1.0
    bounds = [(None, None)] * problem["cosineCount"] + [(0.0, None)]
    return c, a_ub, b_ub, bounds


def solve_lp(problem, repetitions):
    """The optimal delta and coefficients at the solver's default tolerances,
    with its wall and processor times (s), one pair per repetition."""
    c, a_ub, b_ub, bounds = build_lp(problem)
    times = []
    for _ in range(repetitions):
        wall, processor = time.perf_counter(), time.process_time()
        result = linprog(c, A_ub=a_ub, b_ub=b_ub, bounds=bounds, method="highs")
        times.append((time.perf_counter() - wall, time.process_time() - processor))
        if result.status != 0:
            sys.exit("linprog did not find the optimum: " + result.message)
    return result.x[-1], result.x[:-1], times


def tight_delta(problem):
    """The optimal delta with the feasibility tolerances at 1e-10 (default
    1e-7): the constraints' right-hand sides reach 10, the deviation is near
    1e-4, so the default tolerance alone allows a relative error near 1e-6."""
    c, a_ub, b_ub, bounds = build_lp(problem)
    tolerances = {"primal_feasibility_tolerance": 1e-10, "dual_feasibility_tolerance": 1e-10}
    result = linprog(c, A_ub=a_ub, b_ub=b_ub, bounds=bounds, method="highs", options=tolerances)
    if result.status != 0:
        sys.exit("linprog did not find the optimum: " + result.message)
    return result.x[-1]


def max_weighted_error(problem, coefficients):
    error = problem["weight"] * (cosine_basis(problem) @ coefficients - problem["desired"])
    return np.max(np.abs(error))


def engine_times(benchmark_program):
    """Median wall time (s) of the design alone per thread count, from the benchmark."""
    environment = dict(os.environ)
    environment.pop("FIRDESIGN_THREADS", None)  # every thread the process may use
    output = subprocess.run(
        [benchmark_program, "--benchmark_filter=BM_Length400Density8", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=environment).stdout
    medians = {}
    for run in json.loads(output)["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        threads = int(run["run_name"].split("threads:")[1].split("/")[0])
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
        medians[threads] = run["real_time"] * scale
    return medians


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dump_program")
    parser.add_argument("benchmark_program", nargs="?")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()

    load_before = os.getloadavg()
    problem = read_problem(args.dump_program)
    delta, lp_coefficients, lp_times = solve_lp(problem, args.repetitions)
    engine = engine_times(args.benchmark_program) if args.benchmark_program else {}
    load_after = os.getloadavg()

    deviation = problem["deviation"]
    tight = tight_delta(problem)
    engine_error = max_weighted_error(problem, problem["coefficients"])
    lp_error = max_weighted_error(problem, lp_coefficients)
    lp_median = statistics.median(wall for wall, _ in lp_times)
    lp_processor = statistics.median(processor for _, processor in lp_times)

    print(f"problem: {problem['cosineCount']} cosines, {problem['gridCount']} grid points, "
          f"{2 * problem['gridCount']} constraints; the engine {problem['end']} "
          f"after {problem['iterations']} iterations")
    print(f"engine deviation                          {deviation:.10e}")
    print(f"LP optimum delta, default tolerances      {delta:.10e}  "
          f"relative difference {abs(delta - deviation) / deviation:.1e}")
    print(f"LP optimum delta, tolerances 1e-10        {tight:.10e}  "
          f"relative difference {abs(tight - deviation) / deviation:.1e}")
    print(f"max weighted error on the grid: engine's 32-bit coefficients {engine_error:.6e}, "
          f"LP's coefficients {lp_error:.6e}")
    print(f"LP solve (linprog, HiGHS, default tolerances): median {lp_median * 1e3:.0f} ms wall, "
          f"{lp_processor * 1e3:.0f} ms processor, of {len(lp_times)}")
    for threads in sorted(engine):
        print(f"engine design alone at {threads} thread(s): median {engine[threads] * 1e3:.2f} ms, "
              f"LP / engine = {lp_median / engine[threads]:.0f}x")
    if not engine:
        print("engine design alone: no benchmark program given, not timed")
    print(f"cores the process may use: {len(os.sched_getaffinity(0))} (of {os.cpu_count()}); "
          f"load average {load_before[0]:.1f} before, {load_after[0]:.1f} after")


if __name__ == "__main__":
    main()
