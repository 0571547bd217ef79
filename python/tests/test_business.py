"""Business numbers (統一編號) and the question "what is this number?" are
the library's answers: the shared table of business numbers read through
Python, the companion's generated numbers, and identify's types."""

import os
import re

import pytest

import varnolt

TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tests", "support",
                     "business-numbers.tsv")


def unescaped(field):
    escapes = {"t": "\t", "r": "\r", "n": "\n"}
    return re.sub(r"\\(u[0-9A-Fa-f]{4}|.)",
                  lambda m: chr(int(m[1][1:], 16)) if m[1][0] == "u" else escapes.get(m[1], m[1]), field)


def business_table():
    """The rows of the table every front end is tested on, as pytest
    parameters named after them."""
    with open(TABLE, encoding="utf-8") as file:
        rows = [line.rstrip("\n").split("\t") for line in file if line.strip() and not line.startswith("#")]
    return [pytest.param(unescaped(text), number, rules, reason, int(position or 0), id=name)
            for name, text, number, rules, reason, position in rows[1:]]


@pytest.mark.parametrize("text, number, rules, reason, position", business_table())
def test_the_business_number_table(text, number, rules, reason, position):
    for given in (text, text.encode()):
        reading = varnolt.read_business(given)
        if reason:
            assert (reading.valid, reading.reason, reading.position or 0, reading.number) == (False, reason, position, None)
        else:
            assert (reading.valid, reading.number, reading.reason, reading.position) == (True, number, None, None)
            assert reading.only_since_2023 == (rules == "2023")
        assert bool(reading) == varnolt.is_valid_business(given) == (not reason)


def test_the_results_are_frozen_values_that_pickle():
    import pickle

    reading = varnolt.read_business("04595252")
    assert reading == varnolt.read_business("０４５９５２５２") and hash(reading) == hash(varnolt.read_business("04595252"))
    for result in (reading, varnolt.identify("4595257")[1], varnolt.find("A123456789")[0]):
        assert pickle.loads(pickle.dumps(result)) == result
    assert repr(reading) == ("BusinessReading(valid=True, number='04595252', reason=None, position=None, "
                             "only_since_2023=True)")
    with pytest.raises(AttributeError):
        reading.valid = False  # type: ignore[misc]


@pytest.mark.parametrize("seed", [7, 42])
@pytest.mark.parametrize("options, flags", [
    ({}, []),
    ({"unique": True}, ["--unique"]),
    ({"old_rule": True}, ["--old-rule"]),
    ({"old_rule": True, "unique": True}, ["--old-rule", "--unique"]),
], ids=["defaults", "unique", "old_rule", "unique_under_the_old_rule"])
def test_generate_business_makes_the_companions_numbers(companion, options, flags, seed):
    expected = companion("generate", "--type", "ubn", "--count", "300", "--seed", str(seed), *flags).decode().split()
    numbers = varnolt.generate_business(300, seed=seed, **options)
    assert numbers == expected
    readings = [varnolt.read_business(number) for number in numbers]
    assert all(readings)
    if options.get("old_rule"):
        assert not any(reading.only_since_2023 for reading in readings)
    if options.get("unique"):
        assert len(set(numbers)) == len(numbers)


def test_generate_business_refuses_what_it_cannot_honour():
    assert varnolt.generate_business(0) == [] and len(varnolt.generate_business()) == 1
    cases = [
        ({"count": 11_000_001, "unique": True, "old_rule": True}, ValueError, "fewer than 11000001 .* old rule"),
        ({"count": 22_000_001, "unique": True}, ValueError, "fewer than 22000001"),
        ({"count": -1}, ValueError, "count must be 0 or more"),
        ({"count": "3"}, TypeError, "count must be int"),
        ({"seed": 2**64}, ValueError, "seed must be from 0"),
        ({"unique": 1}, TypeError, "unique must be bool"),
        ({"old_rule": "yes"}, TypeError, "old_rule must be bool"),
    ]
    for options, error, message in cases:
        with pytest.raises(error, match=message):
            varnolt.generate_business(**options)


# text: (type, check, expected_check, only_since_2023, leading_zero_lost) of each type, likeliest first
IDENTIFIED = {
    "830000199001010011": [("mainland_residence_permit", "fails", "2", False, False)],
    "830000199001010012": [("mainland_residence_permit", "passes", "2", False, False)],
    " 04595252 ": [("business_number", "passes", None, True, False)],
    "4595257": [("donation_code", "no_check_digit", None, False, False), ("business_number", "passes", None, False, True)],
    "/AB+-.12": [("mobile_barcode", "no_check_digit", None, False, False)],
    "ａ１２３４５６７８９": [("national_id", "passes", "9", False, False)],
    "A800000015": [("resident_certificate", "fails", "4", False, False)],
    "": [],
    "no number here": [],
}


@pytest.mark.parametrize("text, expected", IDENTIFIED.items(), ids=list(IDENTIFIED))
def test_identify_names_every_type_a_text_has_the_shape_of(text, expected):
    found = varnolt.identify(text)
    assert [(i.type, i.check, i.expected_check, i.only_since_2023, i.leading_zero_lost) for i in found] == expected
    assert varnolt.identify(text.encode()) == found


def test_bad_input_is_refused_clearly_and_odd_text_is_read():
    for call in (varnolt.read_business, varnolt.is_valid_business, varnolt.identify):
        for bad in (None, 8, ["04595257"]):
            with pytest.raises(TypeError, match="text must be str or bytes"):
                call(bad)
    odd = ["0459525\ud800", "\ud800" * 10, "0" * 10_000_000, b"\xff" * 8, "04595257\x00"]
    assert [varnolt.read_business(text).reason for text in odd] == [
        "not_a_digit", "wrong_length", "wrong_length", "not_a_digit", "wrong_length"]
    assert [varnolt.identify(text) for text in odd[:2]] == [[], []]
