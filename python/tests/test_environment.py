"""Designs leave the interpreter as they found it, and run side by side on
threads with the results they give one after another."""
import ctypes
import ctypes.util
import signal
import threading
import time
import unittest
import warnings

import numpy

import firdesign

# Long lowpass filters, each designed a few times on its thread so that
# the eight threads overlap in time.
THREAD_DESIGNS = [
    dict(numtaps=numtaps, bands=[0, 0.05 * (1 + k / 10), 0.06 * (1 + k / 10) + 0.01, 0.5], desired=[1, 0],
         weight=[1, 10])
    for k, numtaps in enumerate((301, 288, 255, 240, 199, 180, 151, 120))
]
REPEATS = 4


def summary(design):
    return (design.taps.tobytes(), design.deviation, design.band_deviations.tobytes(),
            design.extremal_frequencies.tobytes(), design.iteration_deviations.tobytes(), design.outcome)


class Threads(unittest.TestCase):
    def test_eight_designs_at_once_equal_the_sequential_results(self):
        # Both paths: the exact one on its own threads, the extended one on
        # the module's shared pool.
        for exact in (True, False):
            with self.subTest(exact=exact):
                cases = [dict(case, exact=exact) for case in THREAD_DESIGNS]
                sequential = [summary(firdesign.remez(**case)) for case in cases]
                results = [None] * len(cases)
                start = threading.Barrier(len(cases))

                def work(index):
                    start.wait()
                    results[index] = [summary(firdesign.remez(**cases[index])) for _ in range(REPEATS)]

                threads = [threading.Thread(target=work, args=(index,)) for index in range(len(cases))]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                self.assertEqual(results, [[design] * REPEATS for design in sequential])


class GlobalInterpreterLock(unittest.TestCase):
    def test_callables_run_on_the_calling_thread_and_the_exchange_without_the_lock(self):
        calls = []
        finished = []

        def weight(f):
            calls.append((threading.get_ident(), time.monotonic()))
            return 1.0 + f

        def design():
            firdesign.remez(1025, [0, 1 / 128, 1 / 64, 0.5], [1, 0], [1, weight], threads=1)
            finished.append(time.monotonic())

        worker = threading.Thread(target=design)
        worker.start()
        ticks = []
        while worker.is_alive():
            ticks.append(time.monotonic())
            time.sleep(0.001)
        worker.join()
        self.assertEqual({ident for ident, _ in calls}, {worker.ident})
        last_call = max(moment for _, moment in calls)
        # This thread ran while the exchange did, after the last callable.
        self.assertTrue(any(last_call < tick < finished[0] for tick in ticks))


class _FloatingPointState:
    """The x87 control word and the SSE control bits (MXCSR without its
    flags), as fegetenv stores them: traps, rounding and precision."""

    libm = ctypes.CDLL(ctypes.util.find_library("m"))

    @classmethod
    def read(cls):
        env = (ctypes.c_ubyte * 64)()
        if cls.libm.fegetenv(env) != 0:
            raise OSError("fegetenv failed")
        raw = bytes(env)
        control_word = int.from_bytes(raw[0:2], "little")
        mxcsr = int.from_bytes(raw[28:32], "little")
        return control_word, mxcsr & ~0x3F


def _failing_and_good_calls():
    return [
        ("converged design", lambda: firdesign.remez(31, [0, 0.1, 0.2, 0.5], [1, 0], exact=True)),
        ("extended design", lambda: firdesign.remez(31, [0, 0.1, 0.2, 0.5], [1, 0])),
        ("breakdown", lambda: firdesign.remez(21, [0, 0.25, 0.25, 0.5], [1, 0], exact=True)),
        ("refused weight", lambda: firdesign.remez(21, [0, 0.125, 0.2, 0.5], [1, 0], [1, 0])),
        ("overflowing desired value", lambda: firdesign.remez(21, [0, 0.125, 0.2, 0.5], [1e300, 0], exact=True)),
        ("zero sampling frequency", lambda: firdesign.remez(21, [0, 0.125, 0.2, 0.5], [1, 0], fs=0.0)),
        ("refused length", lambda: firdesign.remez(401, [0, 0.125, 0.2, 0.5], [1, 0], exact=True)),
        ("callable raising", lambda: firdesign.remez(21, [0, 0.125, 0.2, 0.5], [1, lambda f: 1 / 0])),
        ("pulse taps", lambda: firdesign.srrc(2400.0, 4, 2, 0.5)),
        ("refused pulse", lambda: firdesign.rc(0.0, 4, 2, 0.5)),
        ("minimum length", lambda: firdesign.minimum_length([0, 0.1, 0.2, 0.5], [1, 0], [0.05, 0.01])),
        ("response", lambda: firdesign.freqz([1.0, 2.0], 16)),
    ]


class InterpreterState(unittest.TestCase):
    def test_signal_handler_and_numpy_floating_point_behaviour_survive_every_call(self):
        handler = signal.getsignal(signal.SIGFPE)
        numpy_errors = numpy.geterr()
        state = _FloatingPointState.read()
        for what, run in _failing_and_good_calls():
            with self.subTest(what):
                try:
                    run()
                except (ValueError, ZeroDivisionError):  # DesignError included
                    pass
                self.assertIs(signal.getsignal(signal.SIGFPE), handler)
                self.assertEqual(numpy.geterr(), numpy_errors)
                self.assertEqual(_FloatingPointState.read(), state)
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    quotient = numpy.float64(1) / 0
                self.assertEqual(quotient, numpy.inf)
                self.assertTrue(any(issubclass(w.category, RuntimeWarning) for w in caught))


if __name__ == "__main__":
    unittest.main()
