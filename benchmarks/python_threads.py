"""Eight Python threads making 301-tap designs at the default settings,
against one thread making the same designs one after another: the shared
pool must let the eight finish at least 6 times faster.

Usage: PYTHONPATH=build/python python3 benchmarks/python_threads.py [designs per thread]
Exit status 1 when the speedup is below 6."""
import sys
import threading
import time

import firdesign

THREADS = 8


def design(k):
    # 301-tap lowpass filters with slightly different edges.
    edge = 0.1 + 0.002 * (k % 10)
    return firdesign.remez(301, [0, edge, edge + 0.03, 0.5], [1, 0], [1, 10], strict=False)


def timed(function):
    start = time.perf_counter()
    function()
    return time.perf_counter() - start


def main():
    per_thread = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    total = THREADS * per_thread
    design(0)  # the pool starts on first use

    def one_thread():
        for k in range(total):
            design(k)

    def eight_threads():
        def work(first):
            for k in range(first, total, THREADS):
                design(k)

        threads = [threading.Thread(target=work, args=(first,)) for first in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    serial = min(timed(one_thread) for _ in range(2))
    parallel = min(timed(eight_threads) for _ in range(2))
    speedup = serial / parallel
    print(f"{total} designs of 301 taps: one thread {serial:.3f} s, {THREADS} threads {parallel:.3f} s, "
          f"speedup {speedup:.2f} (at least 6 wanted)")
    return 0 if speedup >= 6 else 1


if __name__ == "__main__":
    sys.exit(main())
