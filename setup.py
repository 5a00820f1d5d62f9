"""Builds the Python module firdesign with the project's CMake build: the
module target of python/CMakeLists.txt, with the flags and the design library
`make install` uses (the tests, programs' install rules and packages are left
out). The wheel carries the module, its stub firdesign.pyi, the py.typed
marker and the drawing half of Design.plot beside it."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
# Files installed beside the module, when present.
MODULE_FILES = ("firdesign.pyi", "py.typed", "_firdesign_plot.py")


def project_version():
    """The version of the CMake project, the suite's one version."""
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"project\(filterdesign\s+VERSION\s+([0-9.]+)", text)
    if not match:
        raise RuntimeError("no project version in CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DFILTERDESIGN_TESTS=OFF",
            "-DFILTERDESIGN_INSTALL=OFF",
            "-DFILTERDESIGN_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 4)))
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "firdesign_python", "-j", jobs],
                       check=True)
        built = sorted((build_dir / "python").glob("firdesign*.so"))
        if len(built) != 1:
            raise RuntimeError(f"the CMake build made {built}, not one module")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        for name in MODULE_FILES:
            source = ROOT / "python" / name
            if source.exists():
                shutil.copyfile(source, target.parent / name)


setup(
    version=project_version(),
    # One extension module and nothing else: the source folders are not
    # Python packages.
    packages=[],
    py_modules=[],
    include_package_data=False,
    ext_modules=[Extension("firdesign", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from the CMake build folders (build, build-*) of the Makefile.
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
