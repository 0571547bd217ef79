"""The types the package ships (py.typed and its stubs) describe what it
does: a strictly checked program that uses every call passes mypy, and
one that misuses a result is caught."""

import os
import subprocess
import sys

import varnolt

USE = """
import varnolt
reading: varnolt.Reading = varnolt.read(b"A123456789")
valid: bool = varnolt.is_valid("A123456789") and bool(reading)
digit = reading.expected_check_digit
total: int = (digit if digit is not None else 0) + (reading.position or 0)
codes: list[str | None] = [reading.number, reading.reason, reading.kind, reading.category, reading.region,
                           reading.gender]
numbers: list[str] = varnolt.generate(3, seed=1, regions=["A"], category="mainland_china", unique=True)
number: str = varnolt.complete("A12345678")
for line in varnolt.read_lines("A123456789\\n"):
    where: int = line.line
    text: str = line.input
    cut: bool = line.cut
    inner: varnolt.Reading = line.reading
labels: list[str] = [region.label + region.letter + region.code + region.name for region in varnolt.regions()]
"""


def mypy(tmp_path, source):
    path = tmp_path / "use.py"
    path.write_text(source)
    package_dir = os.path.dirname(os.path.dirname(varnolt.__file__))
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--python-version", "3.11", "--cache-dir", str(tmp_path / "cache"),
         "--no-error-summary", str(path)],
        capture_output=True, text=True, env={**os.environ, "MYPYPATH": package_dir})


def test_a_program_using_every_call_passes_strict_checking(tmp_path):
    checked = mypy(tmp_path, USE)
    assert checked.returncode == 0, checked.stdout + checked.stderr


def test_a_misused_result_is_caught(tmp_path):
    checked = mypy(tmp_path, "import varnolt\nnumber: str = varnolt.read('A123456789').number\n")
    assert checked.returncode == 1, checked.stdout + checked.stderr
    assert "Optional[str]" in checked.stdout or "str | None" in checked.stdout
