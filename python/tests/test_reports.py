"""The companion's CSV and JSON reports come from the library: the same
bytes from Python as from `varnolt-cli check`, whatever the lines hold."""

import subprocess
import sys

import pytest

import varnolt

# What a report has to take care of: a formula a spreadsheet would run,
# quotes and commas, a long line cut between full-width characters, broken
# UTF-8, a control character, a blank line, and valid numbers beside them.
LIST = (b"A123456789\n=HYPERLINK(\"x\")\n\n+A123456789\n\"A12,34\"\n" + "\uff21".encode() * 30
        + b"\nA12345678\xff\xfe\n@SUM(1)\nA1234\x016789\n F103413005 \n-1\n")


def as_bytes(text):
    return text.encode("utf-8", "surrogateescape")


@pytest.mark.parametrize("name", ["list.txt", "名單,\"x\".txt"])
def test_reports_equal_the_companions(companion, tmp_path, name):
    path = tmp_path / name
    path.write_bytes(LIST)
    lines = varnolt.read_lines(LIST)
    cases = [
        (["--csv"], varnolt.to_csv(lines, str(path))),
        (["--csv", "--no-formula-guard"], varnolt.to_csv(lines, str(path), formula_guard=False)),
        (["--json"], varnolt.to_json(lines, str(path))),
    ]
    for options, ours in cases:
        assert as_bytes(ours) == companion("check", *options, str(path)), options
    # Standard input is named as the companion names it.
    assert as_bytes(varnolt.to_csv(lines)) == companion("check", "--csv", input=LIST)
    assert as_bytes(varnolt.to_json(lines)) == companion("check", "--json", input=LIST)


def test_the_guard_and_the_cut_show_in_the_report():
    csv = varnolt.to_csv(varnolt.read_lines(LIST))
    unguarded = varnolt.to_csv(varnolt.read_lines(LIST), formula_guard=False)
    assert "'=HYPERLINK" in csv and "'=HYPERLINK" not in unguarded
    assert "..." in csv
    assert varnolt.to_csv([], heading=False) == "" and varnolt.to_json([]) == ""
    assert varnolt.to_csv([]).endswith("\n")


def test_a_report_leaves_its_lines_as_they_were():
    lines = varnolt.read_lines(LIST)
    before = [(tuple(line), line.record) for line in lines]
    varnolt.to_csv(lines)
    varnolt.to_json(iter(lines))
    assert [(tuple(line), line.record) for line in lines] == before


def test_what_is_no_line_of_read_lines_is_refused_clearly():
    line = varnolt.read_lines(b"A123456789")[0]
    forged = bytearray(line.record)
    forged[21] = 250  # no such reason
    cases = [
        ([1], TypeError, "Lines from read_lines"),
        ([tuple(line)], TypeError, "Lines from read_lines"),
        ([varnolt.Line(tuple(line))], ValueError, "take it from read_lines"),
        ([varnolt.Line(tuple(line), {"record": b"short"})], ValueError, "take it from read_lines"),
        ([varnolt.Line(tuple(line), {"record": bytes(forged)})], ValueError, "VARNOLT_BAD_LINE"),
        (5, TypeError, "not iterable"),
    ]
    for lines, error, message in cases:
        with pytest.raises(error, match=message):
            varnolt.to_csv(lines)
    with pytest.raises(TypeError, match="file must be a str"):
        varnolt.to_json([line], file=3)


def test_python_m_varnolt_check_reports_as_the_companion(companion, tmp_path):
    first, second = tmp_path / "a.txt", tmp_path / "b.txt"
    first.write_bytes(LIST)
    second.write_bytes(b"B970000009\n")
    for options in (["--csv"], ["--csv", "--no-formula-guard"], ["--json"], ["--type", "auto", "--csv"],
                    ["--type", "ubn", "--json"]):
        arguments = ["check", *options, str(first), str(second)]
        ran = subprocess.run([sys.executable, "-m", "varnolt", *arguments], capture_output=True)
        assert ran.returncode == 1, ran.stderr
        assert ran.stdout == companion(*arguments), options
    ran = subprocess.run([sys.executable, "-m", "varnolt", "check", "--json", "--no-formula-guard"],
                         input=b"", capture_output=True)
    assert ran.returncode == 2 and b"goes with --csv" in ran.stderr
    ran = subprocess.run([sys.executable, "-m", "varnolt", "check", "--type", "auto"],
                         input=b"A123456789\n04595252\nhello\n", capture_output=True)
    assert ran.returncode == 1 and ran.stdout == (b"1\tnational_id\tA123456789\tvalid\t\n"
                                                  b"2\tbusiness_number\t04595252\tvalid\t\n"
                                                  b"3\t-\t-\tinvalid\tunknown_type\n"), ran.stderr
    # An empty list's CSV report is the heading of its check.
    for options in (["--csv"], ["--type", "ubn", "--csv"]):
        ran = subprocess.run([sys.executable, "-m", "varnolt", "check", *options], input=b"", capture_output=True)
        assert ran.stdout == companion("check", *options, input=b""), options
