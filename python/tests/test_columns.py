"""The column calls give, in one call into the library, what the per-call
functions give one value at a time, whatever holds the column."""

import numpy
import pandas
import pytest

import varnolt

# One of each kind of text a column holds, missing values among them.
TEXTS = [
    "A123456789", "a123456788", "\u3000ｆ１０３４１３００５ ", "B970000009", "FD12345676", "A323456789",
    "A12345６7X9", "", " ", "A1234\x006789", "A12345678\ud800", "\u3000" * 100 + "A123456789",
    "A123456789" * 20, "1123456789", "A12345",
]
MISSING = [None, float("nan")]


def per_call_readings(texts):
    return [varnolt.read("" if text is None or text != text else text) for text in texts]


def frame_rows(frame):
    def plain(value):
        return None if value is pandas.NA else value
    return [tuple(plain(value) for value in row) for row in frame.itertuples(index=False)]


@pytest.mark.parametrize("holder", [list, tuple, iter, lambda t: numpy.array(t, dtype=object), pandas.Series],
                         ids=["list", "tuple", "iterator", "numpy_objects", "series"])
def test_column_calls_agree_with_per_call_results(holder):
    texts = TEXTS + MISSING
    readings = per_call_readings(texts)
    verdicts = varnolt.is_valid_many(holder(texts))
    assert verdicts.dtype == numpy.bool_
    assert verdicts.tolist() == [reading.valid for reading in readings]
    frame = varnolt.read_many(holder(texts))
    assert list(frame.columns) == varnolt.COLUMNS
    assert frame_rows(frame) == [tuple(getattr(r, name) for name in varnolt.COLUMNS) for r in readings]


@pytest.mark.parametrize("dtype", ["U", "U40", "S", "S3"], ids=["unicode", "wide_unicode", "bytes", "bytes_cut_by_numpy"])
def test_fixed_width_numpy_strings_agree_with_per_call_results(dtype):
    texts = [t for t in TEXTS if "\x00" not in t and "\ud800" not in t]
    if dtype.startswith("S"):
        texts = [t.encode("utf-8") for t in texts]
    array = numpy.array(texts, dtype=dtype)
    expected = [varnolt.is_valid(text) for text in array.tolist()]
    assert varnolt.is_valid_many(array).tolist() == expected
    assert varnolt.is_valid_many(array.reshape(-1, 1)).shape == (len(texts), 1)
    assert varnolt.is_valid_many(array[::2]).tolist() == expected[::2]


def test_series_keeps_its_index_through_the_accessor():
    series = pandas.Series(["A123456789", None, "A123456788"], index=["x", "y", "z"], name="id")
    verdicts = series.varnolt.is_valid()
    assert verdicts.to_dict() == {"x": True, "y": False, "z": False} and verdicts.name == "id"
    frame = pandas.DataFrame({"id": series}).loc[:, "id"].varnolt.read()
    assert list(frame.index) == ["x", "y", "z"]
    assert frame.loc["z", "reason"] == "wrong_check_digit" and frame.loc["z", "expected_check_digit"] == 9


def test_pandas_string_dtype_with_its_missing_value():
    series = pandas.Series(["A123456789", pandas.NA], dtype="string")
    assert series.varnolt.is_valid().tolist() == [True, False]


def test_empty_column():
    assert varnolt.is_valid_many([]).tolist() == []
    assert len(varnolt.read_many([])) == 0
    assert varnolt.is_valid_many(numpy.array([], dtype="U10")).tolist() == []


@pytest.mark.parametrize("call", [varnolt.is_valid_many, varnolt.read_many], ids=lambda c: c.__name__)
def test_a_value_that_is_no_text_is_refused_with_its_place(call):
    with pytest.raises(TypeError, match="item 2 must be str, bytes or None, not int"):
        call(["A123456789", None, 12])
    with pytest.raises(TypeError):
        call(12)


def test_without_numpy_and_pandas_the_column_calls_give_lists(monkeypatch):
    monkeypatch.setattr(varnolt, "_numpy", lambda: None)
    monkeypatch.setattr(varnolt, "_pandas", lambda: None)
    texts = TEXTS + [None]
    readings = per_call_readings(texts)
    assert varnolt.is_valid_many(texts) == [reading.valid for reading in readings]
    assert varnolt.read_many(iter(texts)) == readings
