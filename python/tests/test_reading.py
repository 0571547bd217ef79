"""One text at a time: every field of a reading crosses from the library
intact, str and bytes alike, and a wrong type is refused by name."""

import pickle

import pytest

import varnolt

# name: text, valid, number, reason, position, kind, category, region, gender, expected check digit
# name: text, valid, number, reason, position, kind, category, region, gender, expected check digit
A, F, B = "台北市(A)", "台北縣(F)", "台中市(B)"
READINGS = {
    "valid_national_id": ("A123456789", True, "A123456789", None, None, "national_id", None, A, "male", 9),
    "full_width_small_and_blanks_come_out_plain": (
        "\u3000 ｆ１０３４１３００５\t", True, "F103413005", None, None, "national_id", None, F, "male", 5),
    "resident_certificate_with_category": (
        "B970000009", True, "B970000009", None, None, "resident_certificate",
        "national_without_household_registration", B, "female", 9),
    "legacy_resident_certificate": (
        "FD12345676", True, "FD12345676", None, None, "legacy_resident_certificate", None, F, "female", 6),
    "wrong_check_digit_says_the_right_one": (
        "A123456788", False, None, "wrong_check_digit", 10, "national_id", None, A, "male", 9),
    "wrong_length_has_no_position": ("A12345", False, None, "wrong_length", None, None, None, None, None, None),
    "not_a_region_letter": ("1123456789", False, None, "not_a_region_letter", 1, None, None, None, None, None),
    "second_character_not_allowed_keeps_the_region": (
        "A323456789", False, None, "second_character_not_allowed", 2, None, None, A, None, None),
    "not_a_digit_counts_characters": (
        "A12345６7X9", False, None, "not_a_digit", 9, "national_id", None, A, "male", None),
    "nul_is_a_character_like_any_other": (
        "A1234\x006789", False, None, "not_a_digit", 6, "national_id", None, A, "male", None),
    "lone_surrogate_is_one_character_and_a_fault": (
        "A12345678\ud800", False, None, "not_a_digit", 10, "national_id", None, A, "male", None),
    "empty_text": ("", False, None, "wrong_length", None, None, None, None, None, None),
    "long_text_is_read_whole": (
        "\u3000" * 100 + "A123456789" + " " * 100, True, "A123456789", None, None, "national_id", None, A, "male", 9),
    "long_text_holding_numbers_is_no_number": (
        "A123456789" * 20, False, None, "wrong_length", None, None, None, None, None, None),
}
FIELDS = ("valid", "number", "reason", "position", "kind", "category", "region", "gender", "expected_check_digit")


@pytest.mark.parametrize("text, expected", [(case[0], case[1:]) for case in READINGS.values()], ids=list(READINGS))
def test_read_fills_every_field_and_agrees_with_is_valid(text, expected):
    reading = varnolt.read(text)
    assert tuple(getattr(reading, name) for name in FIELDS) == expected
    assert varnolt.is_valid(text) is reading.valid is bool(reading)


@pytest.mark.parametrize("text", [case[0] for case in READINGS.values() if "\ud800" not in case[0]], ids=[
    name for name, case in READINGS.items() if "\ud800" not in case[0]])
def test_bytes_read_as_their_utf8_str(text):
    encoded = text.encode("utf-8")
    assert varnolt.read(encoded) == varnolt.read(bytearray(encoded)) == varnolt.read(text)
    assert varnolt.is_valid(encoded) == varnolt.is_valid(text)


def test_broken_utf8_is_read_not_refused():
    assert varnolt.read(b"A12345678\xff").reason == "not_a_digit"


def test_reading_is_frozen_comparable_and_pickles():
    reading = varnolt.read("A123456788")
    with pytest.raises(AttributeError):
        reading.valid = True
    assert reading == varnolt.read(" a123456788 ") and hash(reading) == hash(varnolt.read("A123456788"))
    assert reading != varnolt.read("A123456789")
    assert pickle.loads(pickle.dumps(reading)) == reading
    assert repr(reading).startswith("Reading(valid=False, number=None, reason='wrong_check_digit'")


@pytest.mark.parametrize("call", [varnolt.is_valid, varnolt.read, varnolt.complete], ids=lambda c: c.__name__)
@pytest.mark.parametrize("value", [None, 123456789, ["A123456789"], memoryview(b"A123456789")],
                         ids=["none", "int", "list", "memoryview"])
def test_a_value_that_is_no_text_is_a_type_error_that_names_its_type(call, value):
    with pytest.raises(TypeError, match=f"must be str or bytes, not {type(value).__name__}"):
        call(value)


@pytest.mark.parametrize("prefix, number", [
    ("A12345678", "A123456789"),
    ("ｆ１０３４１３００", "F103413005"),
    (b" B97000000 ", "B970000009"),
])
def test_complete_adds_the_check_digit(prefix, number):
    assert varnolt.complete(prefix) == number


@pytest.mark.parametrize("prefix", ["A1234567", "A123456789", "1A2345678", "", "A12345６7X"])
def test_complete_refuses_what_begins_no_number(prefix):
    with pytest.raises(ValueError, match="not the first nine characters of a number"):
        varnolt.complete(prefix)
