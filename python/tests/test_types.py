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
with open("list.txt", "rb") as file:
    for typed in varnolt.read_lines_from(file, type="auto"):
        judged_as: str | None = typed.type
        newer: bool | None = typed.only_since_2023
report: str = varnolt.to_csv(varnolt.read_lines("04595252\\n", type="ubn")) + varnolt.to_json([])
labels: list[str] = [region.label + region.letter + region.code + region.name for region in varnolt.regions()]
business: varnolt.BusinessReading = varnolt.read_business("04595252")
flags: list[bool] = [varnolt.is_valid_business(b"04595252"), business.only_since_2023, bool(business)]
faults: list[str | int | None] = [business.number, business.reason, business.position]
companies: list[str] = varnolt.generate_business(3, seed=1, unique=True, old_rule=True)
for identity in varnolt.identify("4595257"):
    kind_of: str = identity.type
    verdict: str = identity.check
    facts: list[bool | str | None] = [identity.expected_check, identity.only_since_2023, identity.leading_zero_lost]
for found in varnolt.find("A123456789", valid_only=True):
    span: int = found.end - found.start
    hit: str = found.text + found.kind
    holds: bool = found.valid
masked: str = varnolt.mask("A123456789", keep_first=1, keep_last=1, valid_only=True)
masked_bytes: bytes = varnolt.mask(b"A123456789")
pseudonym: str = varnolt.pseudonymize("A123456789", bytes(32), keep_region=True, reverse=False, valid_only=False)
pseudonym_bytes: bytes = varnolt.pseudonymize(bytearray(b"A123456789"), bytes(16))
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
    # A str masked is a str, and a check says one of its three words.
    checked = mypy(tmp_path, "import varnolt\nmasked: bytes = varnolt.mask('A123456789')\n"
                             "if varnolt.identify('/AB+-.12')[0].check == 'valid': pass\n")
    assert checked.returncode == 1 and checked.stdout.count("error:") == 2, checked.stdout + checked.stderr
    # A check's type is one of the companion's three words.
    checked = mypy(tmp_path, "import varnolt\nvarnolt.read_lines('A123456789', type='business')\n")
    assert checked.returncode == 1 and checked.stdout.count("error:") == 1, checked.stdout + checked.stderr
