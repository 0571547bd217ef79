"""find, mask and pseudonymize are the library's: the same numbers found,
and the same bytes written, as the companion's commands, with every
character outside the numbers given back as it came."""

import json
import os

import pytest

import varnolt

KEY = bytes(range(32))

# A letter's worth of what numbers stand among: a Chinese label right
# before one, full-width and small forms, the 2021 resident certificates, a
# legacy one, quotes, numbers inside longer runs (no numbers), a failing
# check digit, a character outside the Basic Multilingual Plane, CR LF.
TEXT = ("身分證A123456789，居留證 a800000014 舊式 Ａ１２３４５６７８９\n"
        "order A123456789X0 stays, 0A123456789 too; B123456789 fails its check\n"
        "\"F103413005\",FD12345676,\U0001f600C223456787\r\n"
        "no number\n").encode()


def hits(found):
    return [(f.start, f.end, f.text, f.kind, f.valid) for f in found]


# text: every (start, end, text, kind, valid) find gives
FOUND = {
    "after_a_chinese_label": ("身分證A123456789", [(3, 13, "A123456789", "national_id", True)]),
    "inside_longer_runs": ("A123456789X0 0A123456789 A1234567890", []),
    "small_letters_and_2021_certificates": ("a800000014", [(0, 10, "a800000014", "resident_certificate", True)]),
    "full_width": ("（Ａ１２３４５６７８９）", [(1, 11, "Ａ１２３４５６７８９", "national_id", True)]),
    "failing_check_digit": ("B123456789.", [(0, 10, "B123456789", "national_id", False)]),
    "lone_surrogate_counts_one_character": ("\ud800\ud800F103413005", [(2, 12, "F103413005", "national_id", True)]),
    "bytes_are_indexed_by_bytes": ("é A123456789".encode(), [(3, 13, "A123456789", "national_id", True)]),
}


@pytest.mark.parametrize("text, expected", FOUND.values(), ids=list(FOUND))
def test_find_gives_each_number_where_it_stands(text, expected):
    found = varnolt.find(text)
    assert hits(found) == expected
    assert all(text[f.start:f.end] == (f.text if isinstance(text, str) else f.text.encode()) for f in found)
    assert hits(varnolt.find(text, valid_only=True)) == [hit for hit in expected if hit[4]]


def test_find_agrees_with_the_companion_on_every_line_and_column(companion):
    reported = [json.loads(row) for row in companion("find", "--json", input=TEXT).splitlines()]
    text = TEXT.decode()
    ours = []
    for f in varnolt.find(text):
        line_start = text.rfind("\n", 0, f.start) + 1
        ours.append({"line": text.count("\n", 0, f.start) + 1, "column": f.start - line_start + 1, "text": f.text,
                     "kind": f.kind, "valid": f.valid})
    assert ours == [{key: row[key] for key in ("line", "column", "text", "kind", "valid")} for row in reported]
    assert len(ours) == 7


# (text, options): what mask gives
MASKED = {
    "last_four_by_default": (("身分證A123456789。", {}), "身分證A12345****。"),
    "full_width_marks_for_full_width": (("Ａ１２３４５６７８９", {}), "Ａ１２３４５＊＊＊＊"),
    "first_and_last_kept": (("A123456789", {"keep_first": 1, "keep_last": 1}), "A********9"),
    "nothing_kept": (("A123456789", {"keep_first": 0}), "**********"),
    "failing_check_digit_masked_too": (("B123456789", {}), "B12345****"),
    "valid_only": (("B123456789 A123456789", {"valid_only": True}), "B123456789 A12345****"),
    "lone_surrogates_kept": (("\udcffA123456789\ud800", {}), "\udcffA12345****\ud800"),
    "bytes_as_bytes": ((b"\xffA123456789\xfe", {}), b"\xffA12345****\xfe"),
    "bytearray_as_bytes": ((bytearray(b"A123456789"), {}), b"A12345****"),
    "no_number_in_a_longer_run": (("A123456789X", {}), "A123456789X"),
}


@pytest.mark.parametrize("given, expected", MASKED.values(), ids=list(MASKED))
def test_mask_hides_the_numbers_and_nothing_else(given, expected):
    text, options = given
    assert varnolt.mask(text, **options) == expected


@pytest.mark.parametrize("flags, options", [
    ([], {}),
    (["--keep-first", "1", "--keep-last", "1"], {"keep_first": 1, "keep_last": 1}),
    (["--valid-only", "--keep-first", "0"], {"valid_only": True, "keep_first": 0}),
], ids=["defaults", "first_and_last", "valid_only"])
def test_mask_writes_the_companions_bytes(companion, flags, options):
    assert varnolt.mask(TEXT, **options) == companion("mask", *flags, input=TEXT)
    assert varnolt.mask(TEXT.decode(), **options).encode() == companion("mask", *flags, input=TEXT)


@pytest.fixture
def key_file(tmp_path):
    path = tmp_path / "project.key"
    path.write_bytes(KEY)
    path.chmod(0o600)
    return str(path)


@pytest.mark.parametrize("flags, options", [
    ([], {}),
    (["--keep", "region"], {"keep_region": True}),
    (["--valid-only"], {"valid_only": True}),
], ids=["defaults", "keep_region", "valid_only"])
def test_pseudonymize_writes_the_companions_bytes_and_turns_back(companion, key_file, flags, options):
    pseudonymized = companion("pseudonymize", "--key", key_file, *flags, input=TEXT)
    assert varnolt.pseudonymize(TEXT, KEY, **options) == pseudonymized
    assert varnolt.pseudonymize(TEXT.decode(), KEY, **options).encode() == pseudonymized
    assert companion("pseudonymize", "--key", key_file, "--reverse", *flags, input=pseudonymized) == TEXT
    assert varnolt.pseudonymize(pseudonymized, KEY, reverse=True, **options) == TEXT


def test_a_pseudonym_keeps_the_shape_of_its_number():
    text = TEXT.decode() + "\ud800 B223456789"
    for options in ({}, {"keep_region": True}):
        pseudonymized = varnolt.pseudonymize(text, KEY, **options)
        before, after = varnolt.find(text), varnolt.find(pseudonymized)
        assert [(f.start, f.end, f.kind, f.valid, f.text[1]) for f in after] == [
            (f.start, f.end, f.kind, f.valid, f.text[1]) for f in before]
        assert all(old.text != new.text for old, new in zip(before, after))
        assert all((old.text[0] == new.text[0]) for old, new in zip(before, after)) == bool(options)
        assert varnolt.mask(pseudonymized, keep_first=0) == varnolt.mask(text, keep_first=0)
        assert varnolt.pseudonymize(pseudonymized, KEY, reverse=True, **options) == text


def test_each_key_gives_its_own_pseudonyms():
    keys = [KEY[:16], KEY[:24], KEY, bytes(32)]
    pseudonyms = {varnolt.pseudonymize("A123456789", key) for key in keys}
    assert len(pseudonyms) == len(keys)
    assert varnolt.pseudonymize("A123456789", bytearray(KEY)) == varnolt.pseudonymize("A123456789", KEY)


def test_bad_options_are_refused_clearly():
    cases = [
        (lambda: varnolt.pseudonymize("A123456789", KEY[:15]), ValueError, "16, 24 or 32 bytes, not 15"),
        (lambda: varnolt.pseudonymize("A123456789", KEY + b"x"), ValueError, "16, 24 or 32 bytes, not 33"),
        (lambda: varnolt.pseudonymize("A123456789", KEY.hex()), TypeError, "key must be bytes"),
        (lambda: varnolt.pseudonymize("A123456789", None), TypeError, "key must be bytes"),
        (lambda: varnolt.pseudonymize(None, KEY), TypeError, "text must be str or bytes"),
        (lambda: varnolt.pseudonymize("", KEY, reverse=1), TypeError, "reverse must be bool"),
        (lambda: varnolt.mask("", keep_first=-1), ValueError, "not -1 and 0"),
        (lambda: varnolt.mask("", keep_first=6, keep_last=4), ValueError, "less than 10 together, not 6 and 4"),
        (lambda: varnolt.mask("", keep_last=2**70), ValueError, "0 or more and less than 10"),
        (lambda: varnolt.mask("", keep_first="6"), TypeError, "keep_first must be int"),
        (lambda: varnolt.mask("", keep_first=True), TypeError, "keep_first must be int"),
        (lambda: varnolt.mask("", 6), TypeError, "positional"),
        (lambda: varnolt.mask(["A123456789"]), TypeError, "text must be str or bytes"),
        (lambda: varnolt.find("", valid_only="no"), TypeError, "valid_only must be bool"),
        (lambda: varnolt.find(memoryview(b"")), TypeError, "text must be str or bytes"),
    ]
    for call, error, message in cases:
        with pytest.raises(error, match=message):
            call()


def test_a_long_text_is_changed_only_where_its_numbers_are():
    line = "名 A123456789, a800000014 \ud800\n"
    text = line * 200_000
    masked = varnolt.mask(text)
    assert masked == "名 A12345****, a80000**** \ud800\n" * 200_000
    assert len(varnolt.find(text.encode("utf-8", "surrogatepass"), valid_only=True)) == 400_000
    pseudonymized = varnolt.pseudonymize(text[:len(line) * 20_000], KEY)
    assert varnolt.pseudonymize(pseudonymized, KEY, reverse=True) == text[:len(line) * 20_000]
