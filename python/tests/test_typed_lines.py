"""A list checked by type (read_lines(type=...)): each line judged by its
own type's rule, and reported byte for byte as `varnolt-cli check --type`
reports it."""

import io

import pytest

import varnolt

# IDs and business numbers mixed, as a spreadsheet column holds them: both
# rules' verdicts, a business number valid only since 2023, a seventh digit
# 7, full-width digits, types with no rule here (a mobile barcode, a
# donation code), a text of no type, mistyped business numbers and a
# mistyped ID, a formula.
MIXED = ("A123456789\n04595257\n04595252\n10458570\n０４５９５２５７\n/AB+-.12\n\nhello\n"
         "04595250\nA123456788\n=SUM(1)\n 22222229 \n0459525\n0459525X\n").encode()


def as_bytes(text):
    return text.encode("utf-8", "surrogateescape")


@pytest.mark.parametrize("type", ["auto", "ubn"])
def test_typed_reports_equal_the_companions(companion, tmp_path, type):
    path = tmp_path / "mixed.csv"
    path.write_bytes(MIXED)
    lines = varnolt.read_lines(MIXED, type=type)
    cases = [
        (["--csv"], varnolt.to_csv(lines, str(path))),
        (["--csv", "--no-formula-guard"], varnolt.to_csv(lines, str(path), formula_guard=False)),
        (["--json"], varnolt.to_json(lines, str(path))),
    ]
    for options, ours in cases:
        assert as_bytes(ours) == companion("check", "--type", type, *options, str(path)), options
    # Pieces of any size read as the whole does.
    assert list(varnolt.read_lines_from(io.BytesIO(MIXED), 3, type=type)) == lines
    assert as_bytes(varnolt.to_json(varnolt.read_lines_from(io.BytesIO(MIXED), 3, type=type))) \
        == companion("check", "--type", type, "--json", input=MIXED)


def test_each_line_has_its_type_and_verdict():
    lines = {line.input: line for line in varnolt.read_lines(MIXED.decode(), type="auto")}
    cases = [
        # input, type, valid, number, reason, only since 2023
        ("A123456789", "national_id", True, "A123456789", None, False),
        ("A123456788", "national_id", False, None, "wrong_check_digit", False),
        ("04595257", "business_number", True, "04595257", None, False),
        ("04595252", "business_number", True, "04595252", None, True),
        ("10458570", "business_number", True, "10458570", None, True),
        ("０４５９５２５７", "business_number", True, "04595257", None, False),
        ("04595250", "business_number", False, None, "wrong_check_sum", False),
        ("0459525X", "business_number", False, None, "not_a_digit", False),
        ("0459525", "donation_code", False, None, "other_type", False),
        ("/AB+-.12", "mobile_barcode", False, None, "other_type", False),
        ("hello", None, False, None, "unknown_type", False),
    ]
    for text, type, valid, number, reason, newer in cases:
        line = lines[text]
        assert (line.type, line.reading.valid, line.reading.number, line.reading.reason,
                line.only_since_2023) == (type, valid, number, reason, newer), text


def test_a_check_of_ids_is_as_before():
    plain = varnolt.read_lines(MIXED)
    assert plain == varnolt.read_lines(MIXED, type="id")
    assert all(line.type is None and line.only_since_2023 is None for line in plain)
    # A Line still unpacks as it did.
    number, text, cut, reading = plain[0]
    assert (number, text, cut, reading.valid) == (1, "A123456789", False, True)


def test_a_wrong_type_is_refused_clearly():
    for wrong in ["business", "ID", "", None, 1]:
        with pytest.raises(ValueError, match="type must be 'id', 'ubn' or 'auto'"):
            varnolt.read_lines("A123456789", type=wrong)
        with pytest.raises(ValueError, match="type must be 'id', 'ubn' or 'auto'"):
            varnolt.read_lines_from(io.BytesIO(b"A123456789"), type=wrong)


def test_lines_of_both_checks_cannot_share_a_report():
    mixed = varnolt.read_lines(b"A123456789\n") + varnolt.read_lines(b"04595252\n", type="auto")
    with pytest.raises(ValueError, match="cannot share"):
        varnolt.to_csv(mixed)
