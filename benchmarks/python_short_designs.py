"""A 31-tap lowpass (passband 0 to 0.1, stopband 0.2 to 0.5) from Python, on
one thread: the median of 1000 calls on the exact path must be at most
150 us, on the extended path at most 100 us.

Usage: PYTHONPATH=build/python python3 benchmarks/python_short_designs.py [calls]
Exit status 1 when either median is above its limit."""
import os
import statistics
import sys
import time

import firdesign

BANDS = [0, 0.1, 0.2, 0.5]
DESIRED = [1, 0]


def median_microseconds(call, calls):
    call()  # the module's first call imports what it needs
    times = []
    for _ in range(calls):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1e6


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    rows = [
        ("exact", lambda: firdesign.remez(31, BANDS, DESIRED, exact=True), 150.0),
        ("extended", lambda: firdesign.remez(31, BANDS, DESIRED), 100.0),
    ]
    status = 0
    load = os.getloadavg()[0]
    for name, call, limit in rows:
        median = median_microseconds(call, calls)
        verdict = "ok" if median <= limit else "above the limit"
        print(f"31-tap lowpass, {name} path: median {median:.0f} us of {calls} calls "
              f"(at most {limit:.0f} us wanted; {verdict}; load {load:.1f})")
        if median > limit:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
