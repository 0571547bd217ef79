"""The wheel's extension module, with the static library inside it.

The library is built by CMake with the project's preset python-wheel
unless VARNOLT_LIBRARY_BUILD names a build folder that holds it already.
The extension uses CPython's stable ABI of 3.9, so the one wheel serves
every later Python.
"""

import glob
import os
import re
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIMITED_API = "0x03090000"


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(Varnolt\s+VERSION\s+([0-9.]+)", file.read()).group(1)


class BuildWithLibrary(build_ext):
    """Builds the static library first, then links the module against it."""

    def run(self):
        library_build = os.environ.get("VARNOLT_LIBRARY_BUILD")
        if not library_build:
            library_build = os.path.join(ROOT, "build", "python-wheel")
            subprocess.run(["cmake", "--preset", "python-wheel"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
            subprocess.run(["cmake", "--build", "--preset", "python-wheel"], cwd=ROOT, check=True)
        archives = [path for pattern in ("libvarnolt.a", "varnolt_static.lib")
                    for path in glob.glob(os.path.join(library_build, "library", pattern))]
        if not archives:
            raise RuntimeError(f"no static libvarnolt in {library_build}/library")
        for extension in self.extensions:
            extension.include_dirs.append(os.path.join(library_build, "library", "include"))
            extension.extra_objects.append(archives[0])
            if self.compiler is None or getattr(self.compiler, "compiler_type", "") != "msvc":
                # The library is C++; the module links its runtime.
                extension.libraries.append("stdc++")
        super().run()


setup(
    version=project_version(),
    ext_modules=[Extension(
        "varnolt._varnolt",
        sources=["src/_varnolt.c"],
        define_macros=[("Py_LIMITED_API", LIMITED_API), ("VARNOLT_STATIC", None)],
        py_limited_api=True,
    )],
    cmdclass={"build_ext": BuildWithLibrary},
    options={"bdist_wheel": {"py_limited_api": "cp39"}},
)
