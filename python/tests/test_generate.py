"""generate makes exactly the companion's numbers for the same options and
seed, and refuses an option it cannot honour by naming it."""

import subprocess
import sys

import pytest

import varnolt

# name: generate's keywords, the companion's flags
SAME_AS_COMPANION = {
    "defaults": ({}, []),
    "seed_zero": ({"seed": 0}, []),
    "largest_seed": ({"seed": 2**64 - 1}, []),
    "regions_between_commas": ({"regions": "A,F"}, ["--region", "A,F"]),
    "regions_as_letters_in_a_list": ({"regions": ["z", "A"]}, ["--region", "z,A"]),
    "any_region": ({"regions": "any"}, ["--region", "any"]),
    "female": ({"gender": "female"}, ["--gender", "female"]),
    "resident_certificate_of_a_male": (
        {"kind": "resident_certificate", "gender": "male", "regions": "B"},
        ["--kind", "resident", "--gender", "male", "--region", "B"]),
    "category_implies_a_resident_certificate": ({"category": "mainland_china"}, ["--category", "mainland_china"]),
    "unique": ({"unique": True, "regions": "A", "gender": "male"}, ["--unique", "--region", "A", "--gender", "male"]),
    "unique_of_a_category": (
        {"unique": True, "category": "hong_kong_or_macao", "regions": "Z"},
        ["--unique", "--category", "hong_kong_or_macao", "--region", "Z"]),
}


@pytest.mark.parametrize("seed", [7, 42])
@pytest.mark.parametrize("options, flags", SAME_AS_COMPANION.values(), ids=list(SAME_AS_COMPANION))
def test_generate_makes_the_companions_numbers(companion, options, flags, seed):
    options = {"seed": seed, **options}
    flags = ["--seed", str(options["seed"]), *flags]
    expected = companion("generate", "--count", "200", *flags).decode().split()
    assert varnolt.generate(200, **options) == expected


def test_unique_numbers_never_repeat():
    numbers = varnolt.generate(100_000, seed=3, regions="A", gender="male", category="foreign_or_stateless",
                               unique=True)
    assert len(set(numbers)) == len(numbers)


def test_every_generated_number_is_valid_and_of_its_options():
    numbers = varnolt.generate(500, seed=1, regions="XY", gender="female", kind="resident_certificate")
    readings = [varnolt.read(number) for number in numbers]
    assert all(reading.valid for reading in readings)
    assert {(r.number[0], r.gender, r.kind) for r in readings} == {
        ("X", "female", "resident_certificate"), ("Y", "female", "resident_certificate")}


def test_without_a_seed_runs_differ():
    assert varnolt.generate(5) != varnolt.generate(5)


def test_count_zero_makes_none():
    assert varnolt.generate(0, seed=1) == []


@pytest.mark.parametrize("options, error, message", [
    ({"count": -1}, ValueError, "count must be 0 or more"),
    ({"count": 2.0}, TypeError, "count must be int"),
    ({"count": True}, TypeError, "count must be int"),
    ({"seed": -1}, ValueError, "seed must be from 0"),
    ({"seed": 2**64}, ValueError, "seed must be from 0"),
    ({"seed": "42"}, TypeError, "seed must be int"),
    ({"regions": "A1"}, ValueError, "regions must be region letters"),
    ({"regions": "any,A"}, ValueError, "regions must be region letters"),
    ({"regions": b"A"}, TypeError, "regions must be str"),
    ({"regions": ["A", 1]}, TypeError, "regions must hold str"),
    ({"gender": "m"}, ValueError, "gender must be one of 'male', 'female'"),
    ({"gender": 1}, ValueError, "gender must be one of"),
    ({"kind": "national"}, ValueError, "kind must be one of"),
    ({"kind": "legacy_resident_certificate"}, ValueError, "cannot be generated"),
    ({"category": "martian"}, ValueError, "category must be one of 'foreign_or_stateless'"),
    ({"category": "mainland_china", "kind": "national_id"}, ValueError, "category is for resident certificates"),
    ({"unique": 1}, TypeError, "unique must be bool"),
    ({"count": 1_000_001, "unique": True, "regions": "A", "gender": "male", "category": "mainland_china"},
     ValueError, "unique: the options allow fewer than 1000001"),
], ids=["negative_count", "float_count", "bool_count", "negative_seed", "seed_past_64_bits", "seed_as_text",
        "digit_among_regions", "any_among_letters", "regions_as_bytes", "non_text_region", "unknown_gender",
        "gender_as_number", "kind_in_the_companions_flag_spelling", "legacy_kind", "unknown_category",
        "category_of_a_national_id", "unique_as_int", "unique_beyond_what_the_options_allow"])
def test_bad_option_is_refused_by_name(options, error, message):
    with pytest.raises(error, match=message):
        varnolt.generate(**options)


def run_module(*arguments):
    return subprocess.run([sys.executable, "-m", "varnolt", *arguments], capture_output=True, text=True)


def test_the_module_generates_as_the_companion_does(companion):
    ran = run_module("generate", "--count", "5", "--seed", "42", "--region", "A,F", "--gender", "male")
    assert ran.returncode == 0, ran.stderr
    assert ran.stdout == companion("generate", "--count", "5", "--seed", "42", "--region", "A,F",
                                   "--gender", "male").decode()


def test_the_module_refuses_a_bad_option_with_status_2():
    ran = run_module("generate", "--region", "A1")
    assert (ran.returncode, ran.stdout) == (2, "")
    assert "regions must be region letters" in ran.stderr
