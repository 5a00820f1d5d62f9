"""Eight Python threads making 301-tap designs at the default settings,
against one thread making the same designs one after another: the shared
pool must let the eight finish at least 6 times faster. Each of the eight
makes the same designs (their edges differ a little, and so do their
times), and the one thread makes them eight times over: the work is the
same, and no thread waits at the end for another that drew slower designs.

The exact path is timed the same way and reported: its one thread already
spreads each design over the shared pool, so its speedup is smaller and is
not judged. The machine's load average is printed with the figures: 8
threads need 8 idle cores for the full speedup. On a machine whose other
work takes those cores (a priority such as nice does not win them back
from other sessions' work), run it ahead of that work, e.g. with
`chrt -f 1`, to measure the module rather than the machine.

Usage: PYTHONPATH=build/python python3 benchmarks/python_threads.py [designs per thread]
Exit status 1 when the default path's speedup is below 6."""
import os
import sys
import threading
import time

import firdesign

THREADS = 8


def design(k, exact=False):
    # 301-tap lowpass filters with slightly different edges.
    edge = 0.1 + 0.002 * (k % 10)
    return firdesign.remez(301, [0, edge, edge + 0.03, 0.5], [1, 0], [1, 10], strict=False, exact=exact)


def timed(function):
    start = time.perf_counter()
    function()
    return time.perf_counter() - start


def speedup(per_thread, exact):
    design(0, exact)  # the pool starts on first use

    def one_thread():
        for _ in range(THREADS):
            for k in range(per_thread):
                design(k, exact)

    def eight_threads():
        def work():
            for k in range(per_thread):
                design(k, exact)

        threads = [threading.Thread(target=work) for _ in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    serial = min(timed(one_thread) for _ in range(2))
    parallel = min(timed(eight_threads) for _ in range(2))
    return serial, parallel, serial / parallel


def main():
    per_thread = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    total = THREADS * per_thread
    status = 0
    for exact in (False, True):
        load = os.getloadavg()[0]
        serial, parallel, ratio = speedup(per_thread, exact)
        path = "exact path" if exact else "extended path (default)"
        wanted = "" if exact else " (at least 6 wanted)"
        print(f"{total} designs of 301 taps, {path}: one thread {serial:.3f} s, {THREADS} threads {parallel:.3f} s, "
              f"speedup {ratio:.2f}{wanted}; load {load:.1f}")
        if not exact and ratio < 6:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
