"""Running the firdesign program as its users do, and reading what it wrote:
the answers of a design, its console deviation lines, its coefficient file
and the band table and extremal frequencies of its listing."""
import os
import pathlib
import subprocess
import tempfile

from record_text import e_field, f_field

_ROOT = pathlib.Path(__file__).resolve().parents[2]
PROGRAM_DIR = pathlib.Path(os.environ.get("FIRDESIGN_PROGRAM_DIR", _ROOT / "build")).resolve()
GOLDEN_DIR = pathlib.Path(os.environ.get("FIRDESIGN_GOLDEN_DIR", _ROOT / "tests" / "golden")).resolve()

TYPE_NAMES = {1: "bandpass", 2: "differentiator", 3: "hilbert"}


def _numbers(line):
    return [float(item) for item in line.replace(",", " ").split()]


def read_answers(text):
    """The remez arguments of a golden answers file."""
    lines = text.splitlines()
    numtaps, kind, bands, density = (int(v) for v in _numbers(lines[5]))
    return dict(numtaps=numtaps, type=TYPE_NAMES[kind], bands=_numbers(lines[6]),
                desired=_numbers(lines[9]), weight=_numbers(lines[10]),
                grid_density=density, fs=float(lines[3]))


def answers_for(case):
    """An answers file for a remez case (a dict of its keyword arguments):
    listing out.lst, coefficients out.cof, no response file."""
    kind = {name: number for number, name in TYPE_NAMES.items()}[case["type"]]
    edges = case["bands"]
    lines = ["out.lst", "out.cof", "D", repr(case["fs"]), f"0,{case['fs'] / 2!r}",
             f"{case['numtaps']},{kind},{len(edges) // 2},{case['grid_density']}",
             ",".join(map(repr, edges)), "N", "N",
             ",".join(map(repr, case["desired"])), ",".join(map(repr, case["weight"])), "N"]
    return "\n".join(lines) + "\n"


class Run:
    """One program run's console transcript and files (text, CR LF kept out)."""

    def __init__(self, out, listing, coefficients):
        self.out = out
        self.listing = listing
        self.coefficients = coefficients


def run_firdesign(answers):
    with tempfile.TemporaryDirectory() as folder:
        completed = subprocess.run([str(PROGRAM_DIR / "firdesign")], input=answers.encode(), cwd=folder,
                                   capture_output=True, timeout=120, check=False)
        if completed.returncode != 0:
            raise AssertionError(f"firdesign ended with {completed.returncode}: {completed.stderr!r}")
        folder = pathlib.Path(folder)

        def text(name):
            path = folder / name
            return path.read_bytes().decode().replace("\r\n", "\n") if path.exists() else None

        return Run(completed.stdout.decode().replace("\r\n", "\n"), text("out.lst"), text("out.cof"))


def golden_run(name):
    def text(suffix):
        return (GOLDEN_DIR / (name + suffix)).read_bytes().decode().replace("\r\n", "\n")

    return Run(text(".out"), text(".lst"), text(".cof"))


def deviation_lines(out):
    return [line for line in out.splitlines() if line.startswith("DEVIATION =")]


def band_row(listing, label):
    """The fields of one band-table row over every group of bands."""
    label = label.ljust(17)
    fields = []
    for line in listing.splitlines():
        if line[:17] == label:
            rest = line[17:]
            fields += [rest[i:i + 14] for i in range(0, len(rest), 14)]
    return fields


def extremal_fields(listing):
    lines = listing.splitlines()
    start = lines.index("  EXTREMAL FREQUENCIES--MAXIMA OF THE ERROR CURVE") + 1
    fields = []
    for line in lines[start:]:
        if not line.strip():
            break
        rest = line[2:]
        fields += [rest[i:i + 15] for i in range(0, len(rest), 15)]
    return fields


def expected_texts(design, type):
    """What the program's files show for a design of this type, rendered as
    it renders; only a bandpass filter's band table has a dB row."""
    multiband = type == "bandpass"
    return dict(
        coefficients=[" " + f"{len(design.taps):3d}"] + [" " + e_field(tap, 22, 8, 32) for tap in design.taps],
        deviations=["DEVIATION = " + e_field(value, 20, 8, 64) for value in design.iteration_deviations],
        band_deviations=[f_field(value, 14, 7, 32) for value in design.band_deviations],
        band_deviations_db=[f_field(value, 14, 7, 32) for value in design.band_deviations_db] if multiband else [],
        extremal=[f_field(value, 15, 7, 64) for value in design.extremal_frequencies],
    )


def shown_texts(run):
    """The same items as the program wrote them."""
    return dict(
        coefficients=run.coefficients.splitlines(),
        deviations=deviation_lines(run.out),
        band_deviations=band_row(run.listing, "  DEVIATION"),
        band_deviations_db=band_row(run.listing, "  DEVIATION IN DB"),
        extremal=extremal_fields(run.listing),
    )
