"""The wheel as a user gets it: built offline from the source tree by the
documented command, installed with pip into a fresh virtual environment
without network, and imported there, away from the source tree."""

import os
import subprocess
import sys
import zipfile

import varnolt

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

USE = """
import varnolt, pathlib, sys
assert varnolt.is_valid("A123456789") and not varnolt.is_valid(b"A123456788")
assert varnolt.read("A123456788").expected_check_digit == 9
assert pathlib.Path(varnolt.__file__).with_name("py.typed").exists()
assert "site-packages" in varnolt.__file__, varnolt.__file__
print(" ".join(varnolt.generate(3, seed=42)))
print(varnolt.is_valid_many(["A123456789", None]))
"""


def test_the_wheel_installs_offline_into_a_fresh_environment(tmp_path):
    dist = tmp_path / "dist"
    subprocess.run([sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", str(dist), PYTHON_DIR],
                   check=True, capture_output=True)
    (wheel,) = dist.iterdir()
    assert wheel.name.startswith(f"varnolt-{varnolt.__version__}-cp39-abi3-")
    with zipfile.ZipFile(wheel) as archive:
        assert {"varnolt/py.typed", "varnolt/_varnolt.pyi", "varnolt/__init__.py"} <= set(archive.namelist())

    environment = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(environment)], check=True)
    python = environment / "bin" / "python"
    offline = {**os.environ, "PIP_NO_INDEX": "1", "PIP_DISABLE_PIP_VERSION_CHECK": "1"}
    offline.pop("PYTHONPATH", None)
    subprocess.run([str(python), "-m", "pip", "install", "--no-index", str(wheel)], check=True, capture_output=True,
                   env=offline)
    used = subprocess.run([str(python), "-c", USE], check=True, capture_output=True, text=True, cwd=tmp_path,
                          env=offline)
    # Without NumPy in the fresh environment, the column call gives a list.
    assert used.stdout.splitlines() == [" ".join(varnolt.generate(3, seed=42)), "[True, False]"]
