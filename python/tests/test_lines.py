"""A whole list and the region table come from the library: the same lines,
cuts and readings as the companion's check, whatever the pieces a list
arrives in."""

import io
import json
import os

import pytest

import varnolt

SUPPORT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tests", "support")

# Every line model rule at once: a byte-order mark, blank lines, blanks
# around a number, CR LF, a lone CR, full-width forms, broken UTF-8, a NUL,
# long lines of one- to four-byte characters, and no line end at the end.
LIST = (b"\xef\xbb\xbfA123456789\n\n  a123456788 \r\n\r\nB970000009\r\xe3\x80\x80\xef\xbc\xa6103413005\n"
        b"A12345678\xff\n\t\n" + b"A" * 70 + b"\n" + "\u00e9".encode() * 40 + b"\n" + "\u53f0".encode() * 30
        + b"\n" + "\U0001f600".encode() * 20 + b"\nA1234\x006789\n" + b" " * 100 + b"FD12345676" + b" " * 100
        + b"\nA12")


def as_json(line):
    r = line.reading
    return {"line": line.line, "number": r.number, "valid": r.valid, "kind": r.kind, "category": r.category,
            "region": r.region, "gender": r.gender, "reason": r.reason, "position": r.position,
            "expected_check_digit": r.expected_check_digit}


def test_read_lines_agrees_with_the_companions_check(companion, tmp_path):
    path = tmp_path / "list.txt"
    path.write_bytes(LIST)
    reports = [json.loads(row) for row in companion("check", "--json", str(path), input=b"").splitlines()]
    for report in reports:
        del report["file"], report["input"]
    assert [as_json(line) for line in varnolt.read_lines(LIST)] == reports


def test_read_lines_cuts_long_lines_between_characters_as_the_companion_shows_them():
    with open(os.path.join(SUPPORT, "line-cuts.txt"), "rb") as file:
        inputs = file.read()
    with open(os.path.join(SUPPORT, "line-cuts.shown.txt"), encoding="utf-8") as file:
        shown = file.read().splitlines()
    lines = varnolt.read_lines(inputs)
    assert [line.input + ("..." if line.cut else "") for line in lines] == shown


@pytest.mark.parametrize("piece_size", [1, 2, 3, 7, 64, 1 << 20])
def test_pieces_of_any_size_give_the_same_lines(piece_size):
    assert list(varnolt.read_lines_from(io.BytesIO(LIST), piece_size)) == varnolt.read_lines(LIST)


def test_str_bytes_and_a_str_longer_than_a_piece_read_alike():
    text = LIST.decode("utf-8", "replace")
    assert varnolt.read_lines(text) == varnolt.read_lines(text.encode("utf-8"))
    many = "A123456789\n" * 20000
    lines = varnolt.read_lines(many)
    assert len(lines) == 20000 and lines[-1].line == 20000 and all(line.reading.valid for line in lines)


def test_broken_utf8_stays_in_the_input():
    (line,) = varnolt.read_lines(b"A12345678\xff")
    assert line.input.encode("utf-8", "surrogateescape") == b"A12345678\xff"


@pytest.mark.parametrize("value, error, message", [
    (b"\xff\xfeA\x00", ValueError, "UTF-16 byte-order mark"),
    (None, TypeError, "text must be str or bytes, not NoneType"),
    (["A123456789"], TypeError, "text must be str or bytes, not list"),
], ids=["utf16", "none", "list"])
def test_what_is_no_list_is_refused(value, error, message):
    with pytest.raises(error, match=message):
        varnolt.read_lines(value)


def test_a_utf16_mark_cut_between_pieces_is_refused_too():
    with pytest.raises(ValueError, match="UTF-16 byte-order mark"):
        list(varnolt.read_lines_from(io.BytesIO(b"\xff\xfeA\x00"), 1))


def test_regions_are_the_companions_in_the_windows_order(companion):
    listed = [tuple(row.split()) for row in companion("regions").decode().splitlines()]
    regions = varnolt.regions()
    assert sorted((r.letter, r.code, r.name) for r in regions) == sorted(listed)
    assert [r.label for r in regions] == [f"{r.name}({r.letter})" for r in regions]
    assert varnolt.read("F103413005").region == next(r.label for r in regions if r.letter == "F")


def run_check(*arguments, input=b""):
    import subprocess
    import sys
    return subprocess.run([sys.executable, "-m", "varnolt", "check", *arguments], input=input, capture_output=True)


def test_the_check_command_reports_each_line_and_exits_as_the_companion(tmp_path):
    valid, mixed = tmp_path / "valid.txt", tmp_path / "mixed.txt"
    valid.write_bytes(b"A123456789\r\n\r\n")
    mixed.write_bytes(b"A123456789\n\n A123456788\nA12")
    cases = [
        ((str(valid),), b"", 0, b"1\tA123456789\tvalid\t\n"),
        ((str(mixed),), b"", 1, b"1\tA123456789\tvalid\t\n3\t-\tinvalid\twrong_check_digit\n4\t-\tinvalid\twrong_length\n"),
        ((), b"\n\nB970000009", 0, b"3\tB970000009\tvalid\t\n"),
        ((str(valid), "-"), b"x", 1, f"{valid}:1\tA123456789\tvalid\t\n-:1\t-\tinvalid\twrong_length\n".encode()),
    ]
    for arguments, given, status, printed in cases:
        ran = run_check(*arguments, input=given)
        assert (ran.returncode, ran.stdout, ran.stderr) == (status, printed, b""), arguments


def test_the_check_command_says_what_it_cannot_read(tmp_path):
    ran = run_check(str(tmp_path / "missing.txt"))
    assert ran.returncode == 2 and b"cannot open '" in ran.stderr and b"No such file" in ran.stderr
    ran = run_check(input=b"\xff\xfeA\x00")
    assert ran.returncode == 2 and b"UTF-16" in ran.stderr
