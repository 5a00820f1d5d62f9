"""The module's type hints: a stub beside it with every public name,
py.typed, __version__, and mypy --strict accepting a program that uses
every call (Debian's mypy; the test is skipped without it)."""
import ast
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import firdesign

MODULE_DIR = pathlib.Path(firdesign.__file__).resolve().parent
STUB = MODULE_DIR / "firdesign.pyi"
EXAMPLE = pathlib.Path(os.environ.get("FIRDESIGN_EXAMPLES_DIR",
                                      pathlib.Path(__file__).resolve().parents[1] / "examples")) / "every_call.py"


def stub_names():
    """Top-level classes and functions of the stub, and each class's members."""
    tree = ast.parse(STUB.read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {item.name for item in node.body
                                if isinstance(item, (ast.FunctionDef, ast.AnnAssign)) and hasattr(item, "name")}
            names[node.name] |= {item.target.id for item in node.body if isinstance(item, ast.AnnAssign)}
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = set()
        elif isinstance(node, ast.AnnAssign) and (node.target.id == "__version__" or node.target.id[0] != "_"):
            names[node.target.id] = set()
    return names


class Types(unittest.TestCase):
    def test_version_and_marker(self):
        self.assertRegex(firdesign.__version__, r"^\d+\.\d+\.\d+$")
        self.assertTrue((MODULE_DIR / "py.typed").is_file())
        self.assertTrue(STUB.is_file())

    def test_the_stub_names_what_the_module_has(self):
        names = stub_names()
        public = {name for name in dir(firdesign) if not name.startswith("_")} | {"__version__"}
        self.assertEqual(set(names), public)
        for member in ("taps", "measured_band_deviations", "certificate", "transition_peaks", "response",
                       "response_db", "__array__", "__len__", "__getitem__", "__iter__"):
            self.assertIn(member, names["Design"])
            self.assertTrue(hasattr(firdesign.Design, member))
        for name, members in names.items():
            for member in members:
                with self.subTest(name=name, member=member):
                    self.assertTrue(hasattr(getattr(firdesign, name), member) or name.endswith("Error"))

    @unittest.skipIf(shutil.which("mypy") is None, "mypy (Debian's mypy) is not installed")
    def test_mypy_strict_accepts_a_program_using_every_call(self):
        environment = dict(os.environ, MYPYPATH=str(MODULE_DIR))
        checked = subprocess.run([shutil.which("mypy"), "--strict", "--no-incremental", "--cache-dir", os.devnull,
                                  str(EXAMPLE)], capture_output=True, text=True, env=environment, timeout=600)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        ran = subprocess.run([sys.executable, str(EXAMPLE)], capture_output=True, text=True, timeout=600)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertIn("firdesign " + firdesign.__version__, ran.stdout)
        # And it rejects a call with a wrong type.
        with tempfile.TemporaryDirectory() as folder:
            wrong = pathlib.Path(folder) / "wrong.py"
            wrong.write_text("import firdesign\nfirdesign.remez('31', [0, 0.1, 0.2, 0.5], [1, 0])\n")
            refused = subprocess.run([shutil.which("mypy"), "--strict", "--no-incremental", "--cache-dir",
                                      os.devnull, str(wrong)], capture_output=True, text=True, env=environment,
                                     timeout=600)
        self.assertNotEqual(refused.returncode, 0)
        self.assertTrue(re.search(r'Argument 1 to "remez" has incompatible type "str"', refused.stdout),
                        refused.stdout)


if __name__ == "__main__":
    unittest.main()
