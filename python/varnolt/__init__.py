"""Taiwanese identity-card and resident-certificate numbers: check, read,
complete and make them; business numbers (統一編號) beside them; say what
any number is; and find, mask or pseudonymize the numbers in a text.

Every rule is libvarnolt's, reached through its C interface: this package
converts values and names options, and decides nothing about a number.

>>> import varnolt
>>> varnolt.is_valid("A123456789")
True
>>> r = varnolt.read("A123456788")
>>> r.reason, r.expected_check_digit
('wrong_check_digit', 9)
>>> varnolt.complete("A12345678")
'A123456789'
>>> varnolt.generate(3, seed=42)
['F103413005', 'D213473595', 'H109186714']
>>> varnolt.read_business("04595252").only_since_2023
True
>>> [i.type for i in varnolt.identify("830000199001010011")]
['mainland_residence_permit']
>>> varnolt.mask("身分證 A123456789")
'身分證 A12345****'

Generated numbers and pseudonyms follow the rules, so any of them may
belong to a real person: they are for testing only, never anyone's number.
"""

from __future__ import annotations

import importlib.abc as _importlib_abc
import importlib.util as _importlib_util
import random as _random
import sys as _sys
from typing import Any, Dict, Iterable, Iterator, List, Literal, Optional, Sequence, Union

from . import _varnolt
from ._varnolt import BusinessReading, Found, Identity, Line, Reading, Region

__all__ = [
    "BusinessReading",
    "Found",
    "Identity",
    "Line",
    "Reading",
    "Region",
    "regions",
    "read_lines",
    "to_csv",
    "to_json",
    "is_valid",
    "read",
    "complete",
    "generate",
    "is_valid_many",
    "read_many",
    "is_valid_business",
    "read_business",
    "generate_business",
    "identify",
    "find",
    "mask",
    "pseudonymize",
]

__version__: str = _varnolt.library_version

Text = Union[str, bytes]

_REASONS, _KINDS, _CATEGORIES, _GENDERS, _REGIONS = _varnolt.code_tables()

# The library's values for the options, found by their codes.
_GENDER_VALUES = {code: value for value, code in enumerate(_GENDERS) if code is not None}
_KIND_VALUES = {code: value for value, code in enumerate(_KINDS) if code is not None}
_CATEGORY_VALUES = {code: value for value, code in enumerate(_CATEGORIES) if code is not None}


# The per-text calls are the module's own functions, with no Python frame
# between the caller and the library: a call costs little more than any
# builtin's.
is_valid = _varnolt.is_valid
read = _varnolt.read
complete = _varnolt.complete
is_valid_business = _varnolt.is_valid_business
read_business = _varnolt.read_business
identify = _varnolt.identify
find = _varnolt.find
mask = _varnolt.mask
pseudonymize = _varnolt.pseudonymize


def _choice(name: str, value: Any, values: Dict[str, int]) -> int:
    if value is None:
        return 0
    if isinstance(value, str) and value in values:
        return int(values[value])
    choices = ", ".join(repr(code) for code in values)
    raise ValueError(f"{name} must be one of {choices} or None, not {value!r}")


def _regions_option(regions: Union[None, str, Iterable[str]]) -> Optional[str]:
    if regions is None or isinstance(regions, str):
        return regions
    if isinstance(regions, bytes):
        raise TypeError("regions must be str or an iterable of str, not bytes")
    letters = list(regions)
    for letter in letters:
        if not isinstance(letter, str):
            raise TypeError(f"regions must hold str, not {type(letter).__name__}")
    return ",".join(letters)


def _count_and_seed(count: Any, seed: Any) -> int:
    """Checks what every generation takes; the seed, drawn from the
    system's random source when None."""
    if not isinstance(count, int) or isinstance(count, bool):
        raise TypeError(f"count must be int, not {type(count).__name__}")
    if count < 0:
        raise ValueError(f"count must be 0 or more, not {count}")
    if seed is None:
        return _random.SystemRandom().getrandbits(64)
    if not isinstance(seed, int) or isinstance(seed, bool):
        raise TypeError(f"seed must be int or None, not {type(seed).__name__}")
    if not 0 <= seed < 2**64:
        raise ValueError(f"seed must be from 0 to 2**64 - 1, not {seed}")
    return seed


def _flag(name: str, value: Any) -> None:
    if not isinstance(value, bool):
        raise TypeError(f"{name} must be bool, not {type(value).__name__}")


def generate(
    count: int = 1,
    *,
    seed: Optional[int] = None,
    regions: Union[None, str, Iterable[str]] = None,
    gender: Optional[str] = None,
    kind: Optional[str] = None,
    category: Optional[str] = None,
    unique: bool = False,
) -> List[str]:
    """Makes count valid numbers.

    For the same options and seed these are exactly the numbers that
    ``varnolt-cli generate --seed`` prints. regions takes what the
    companion's ``--region`` takes (``"A,F"``, ``"AF"``, ``"any"``) or an
    iterable of letters; None is all 26. gender is ``"male"``,
    ``"female"`` or None for either; kind is ``"national_id"`` (the
    default) or ``"resident_certificate"``; category, a resident
    certificate's holder as a reading names it (``"mainland_china"``...),
    implies a resident certificate. unique makes no number twice, and a
    count beyond what the options allow is a ValueError. Without a seed,
    the seed is drawn from the system's random source.

    Generated numbers follow the rules, so any of them may belong to a
    real person: they are for testing only.
    """
    seed = _count_and_seed(count, seed)
    _flag("unique", unique)
    gender_value = _choice("gender", gender, _GENDER_VALUES)
    category_value = _choice("category", category, _CATEGORY_VALUES)
    if kind is None:
        kind = "resident_certificate" if category is not None else "national_id"
    if not isinstance(kind, str) or kind not in _KIND_VALUES:
        choices = ", ".join(repr(code) for code in _KIND_VALUES)
        raise ValueError(f"kind must be one of {choices} or None, not {kind!r}")
    kind_value = _KIND_VALUES[kind]
    letters = _regions_option(regions)
    # Each option on its own, so that the message names the one refused.
    national = _KIND_VALUES["national_id"]
    try:
        _varnolt.generate(0, 0, letters, 0, national, 0, False)
    except ValueError:
        raise ValueError(
            f"regions must be region letters, as in 'A,F', 'AF' or 'any', not {regions!r}") from None
    try:
        _varnolt.generate(0, 0, None, 0, kind_value, 0, False)
    except ValueError:
        raise ValueError(f"kind {kind!r} cannot be generated") from None
    try:
        _varnolt.generate(0, 0, None, 0, kind_value, category_value, False)
    except ValueError:
        raise ValueError(f"category is for resident certificates, not with kind {kind!r}") from None
    return _varnolt.generate(count, seed, letters, gender_value, kind_value, category_value, unique)


def generate_business(
    count: int = 1,
    *,
    seed: Optional[int] = None,
    unique: bool = False,
    old_rule: bool = False,
) -> List[str]:
    """Makes count valid business numbers (統一編號), every one equally
    likely under the rule since 1 April 2023.

    For the same options and seed these are exactly the numbers that
    ``varnolt-cli generate --type ubn --seed`` prints; old_rule=True is
    its ``--old-rule``: only numbers the rule before 2023 accepts too, for
    testing a system that was never told of the change. unique makes no
    number twice, and a count beyond the numbers there are is a
    ValueError. Without a seed, the seed is drawn from the system's random
    source.

    Generated numbers follow the rule, so any of them may belong to a real
    company: they are for testing only.
    """
    seed = _count_and_seed(count, seed)
    _flag("unique", unique)
    _flag("old_rule", old_rule)
    return _varnolt.generate_business(count, seed, unique, old_rule)


def regions() -> List[Region]:
    """The 26 regions, in the order of the desktop window's list: each
    with its letter, two-digit code, Chinese name and label (the list's
    text, such as ``台北市(A)``, which is also a reading's region)."""
    return list(_varnolt.regions())


# Pieces of a str encoded at a time, so that a long text never needs its
# whole UTF-8 copy beside it.
_PIECE = 1 << 16


# The rules a list is checked by, named as ``varnolt-cli check --type``
# names them.
_CHECK_TYPES = {
    "id": _varnolt.CHECK_TYPE_ID,
    "ubn": _varnolt.CHECK_TYPE_BUSINESS,
    "auto": _varnolt.CHECK_TYPE_AUTO,
}

CheckType = Literal["id", "ubn", "auto"]


def _new_lines(type: Any) -> Any:
    if not isinstance(type, str) or type not in _CHECK_TYPES:
        raise ValueError(f"type must be 'id', 'ubn' or 'auto', not {type!r}")
    return _varnolt.new_lines(_CHECK_TYPES[type])


def read_lines(text: Union[Text, bytearray], *, type: CheckType = "id") -> List[Line]:
    """Reads a list, one number a line, as ``varnolt-cli check`` reads a
    file: a Line for each non-blank line, with its number (blank lines
    counted), its input with the blanks around it trimmed, whether that
    input was cut for being too long, and its Reading.

    type is the companion's ``--type``: ``"id"`` (the default) reads every
    line as an ID; ``"ubn"`` every line as a business number (統一編號);
    ``"auto"`` tells each line's type by its shape and judges it by that
    type's rule. Read by type, a Line's ``type`` names the type it was
    judged as (None when none is known), ``only_since_2023`` says whether
    a valid business number is valid only under the rule since 2023, and
    its Reading holds what the line's rule found: a business number's
    eight digits, or reasons such as ``"wrong_check_sum"``,
    ``"other_type"`` (a type with no rule here, such as a mobile barcode)
    or ``"unknown_type"``. Read as IDs, both fields are None.

    bytes are UTF-8 (a byte-order mark first is skipped; a UTF-16 one is a
    ValueError: decode such a text first); bytes that are not UTF-8 stay
    in the input as surrogate escapes.

    >>> [(l.type, l.reading.valid) for l in read_lines("A123456789\\n04595252\\n", type="auto")]
    [('national_id', True), ('business_number', True)]
    """
    checker = _new_lines(type)
    if isinstance(text, str):
        lines = []
        for start in range(0, len(text), _PIECE):
            lines += checker.feed(text[start:start + _PIECE])
    else:
        lines = checker.feed(text)
    return lines + checker.finish()


def read_lines_from(file: Any, piece_size: int = 1 << 20, *, type: CheckType = "id") -> Iterator[Line]:
    """The Lines of a binary file, read in pieces of piece_size bytes, so
    that memory stays small whatever the file's size; type as for
    read_lines(), and a wrong one is a ValueError at once, before any of
    the file is read."""
    checker = _new_lines(type)
    return _lines_of(checker, file, piece_size)


def _lines_of(checker: Any, file: Any, piece_size: int) -> Iterator[Line]:
    while True:
        piece = file.read(piece_size)
        if not piece:
            break
        yield from checker.feed(piece)
    yield from checker.finish()


# --- the companion's reports ------------------------------------------------

def to_csv(lines: Iterable[Line], file: Text = "-", *, formula_guard: bool = True,
           heading: bool = True) -> str:
    """The report of ``varnolt-cli check --csv`` for these Lines, byte for
    byte once encoded as UTF-8 (with ``surrogateescape``): the heading row,
    then a row for each Line, named as coming from file ("-" for standard
    input, as the companion names it). Lines read by type give the report
    of ``check --type``, with its type and only_since_2023 columns; Lines
    read as IDs and Lines read by type cannot share a report. Without
    Lines, the heading is that of IDs.

    formula_guard=False is the companion's ``--no-formula-guard``: no ``'``
    before a field that a spreadsheet would otherwise run as a formula.
    heading=False leaves the heading row out, for rows added to a report
    begun before.

    Lines must come from read_lines() or read_lines_from(): the report is
    written from the library's own result for each, so a Line made by hand
    is a ValueError, and anything else a TypeError.
    """
    flags = 0 if formula_guard else _varnolt.FORMAT_NO_FORMULA_GUARD
    rows, typed = _varnolt.format_lines(lines, _file_name(file), _varnolt.FORMAT_CSV, flags)
    if not heading:
        return rows
    return _varnolt.format_heading(_varnolt.FORMAT_CSV, _varnolt.FORMAT_TYPE if typed else 0) + rows


def to_json(lines: Iterable[Line], file: Text = "-") -> str:
    """The report of ``varnolt-cli check --json`` for these Lines: one JSON
    object a line, with no heading, named as coming from file. Lines as for
    to_csv(), those read by type with the fields of ``check --type``."""
    return _varnolt.format_lines(lines, _file_name(file), _varnolt.FORMAT_JSON, 0)[0]


def _file_name(file: Any) -> str:
    if isinstance(file, bytes):
        return file.decode("utf-8", "surrogateescape")
    if not isinstance(file, str):
        raise TypeError(f"file must be a str, the input's name, not {type(file).__name__}")
    return file


# --- columns ---------------------------------------------------------------

def _numpy() -> Any:
    try:
        import numpy
    except ImportError:
        return None
    return numpy


def _pandas() -> Any:
    try:
        import pandas  # type: ignore
    except ImportError:
        return None
    return pandas


def _is_instance(values: Any, module: str, name: str) -> bool:
    # A value of a module's type means the module is loaded: asking costs
    # no import.
    loaded = _sys.modules.get(module)
    return loaded is not None and isinstance(values, getattr(loaded, name))


def _as_items(values: Any) -> Any:
    """values as the C calls iterate them: pandas' missing values become
    None, a NumPy array of objects a list."""
    if _is_instance(values, "pandas", "Series"):
        return values.to_numpy(dtype=object, na_value=None).tolist()
    if _is_instance(values, "numpy", "ndarray"):
        return values.ravel().tolist()
    return values


def is_valid_many(values: Any) -> Any:
    """is_valid of every value in one call into the library: a NumPy
    boolean array (a list of bool without NumPy).

    values is any iterable of str or bytes, a NumPy array of strings or a
    pandas Series. None and pandas' missing values are not valid numbers;
    any other type is a TypeError naming its place.
    """
    numpy = _numpy()
    if numpy is not None and _is_instance(values, "numpy", "ndarray") and values.dtype.kind in "US":
        data = numpy.ascontiguousarray(values).tobytes()
        width = values.dtype.itemsize
        if width == 0:
            verdicts = bytes(values.size)
        else:
            verdicts = _varnolt.is_valid_fixed(data, width, values.dtype.kind == "U")
        return numpy.frombuffer(verdicts, dtype=numpy.bool_).reshape(values.shape)
    verdicts = _varnolt.is_valid_column(_as_items(values))
    if numpy is None:
        return [bool(v) for v in verdicts]
    return numpy.frombuffer(verdicts, dtype=numpy.bool_)


# The records of _varnolt.read_column, as the module lays them out.
_COLUMN_SIZE, _COLUMN_FIELDS = _varnolt.column_layout()

COLUMNS = ["valid", "number", "reason", "position", "kind", "category", "region", "gender",
           "expected_check_digit"]


def read_many(values: Any) -> Any:
    """read of every value in one call into the library: a pandas
    DataFrame with one row for each value and the columns of a Reading
    (a list of Reading without pandas).

    A Series keeps its index. values is taken as is_valid_many takes it.
    """
    index = values.index if _is_instance(values, "pandas", "Series") else None
    pandas = _pandas()
    if pandas is None:
        return _varnolt.read_list(_as_items(values))
    import numpy

    items = _as_items(values)
    if isinstance(items, numpy.ndarray):
        items = items.tolist()
    layout = numpy.dtype({"names": [name for name, _, _ in _COLUMN_FIELDS],
                          "formats": [form for _, form, _ in _COLUMN_FIELDS],
                          "offsets": [offset for _, _, offset in _COLUMN_FIELDS],
                          "itemsize": _COLUMN_SIZE})
    records = numpy.frombuffer(_varnolt.read_column(items), dtype=layout)

    def codes(table: Sequence[Optional[str]], column: Any) -> Any:
        return numpy.array(table, dtype=object)[column]

    valid = records["valid"].astype(bool)
    number = records["number"].astype("U10").astype(object)
    number[~valid] = None
    region = records["region"].astype(numpy.intp)
    known = region != 0
    region_index = numpy.where(known, region - ord("A") + 1, 0)
    position = records["position"]
    expected = records["expected_check_digit"]
    columns = {
        "valid": valid,
        "number": number,
        "reason": codes(_REASONS, records["reason"]),
        "position": pandas.arrays.IntegerArray(position.astype("int32"), position <= 0),
        "kind": codes(_KINDS, records["kind"]),
        "category": codes(_CATEGORIES, records["category"]),
        "region": codes((None,) + tuple(_REGIONS), region_index),
        "gender": codes(_GENDERS, records["gender"]),
        "expected_check_digit": pandas.arrays.IntegerArray(expected.astype("int8"), expected < 0),
    }
    return pandas.DataFrame(columns, index=index)


def _register_accessor(pandas: Any) -> None:
    @pandas.api.extensions.register_series_accessor("varnolt")
    class VarnoltAccessor:
        """``series.varnolt.is_valid()`` and ``series.varnolt.read()``: a
        column's numbers checked in one call, with the Series' index."""

        def __init__(self, series: Any) -> None:
            self._series = series

        def is_valid(self) -> Any:
            return pandas.Series(is_valid_many(self._series), index=self._series.index,
                                 name=self._series.name)

        def read(self) -> Any:
            return read_many(self._series)


class _WhenPandasLoads(_importlib_abc.MetaPathFinder):
    """Registers the accessor once pandas is imported, so that importing
    varnolt costs no import of pandas, in whichever order the two come."""

    def find_spec(self, name: str, path: Any, target: Any = None) -> Any:
        if name != "pandas":
            return None
        _sys.meta_path.remove(self)
        found = _importlib_util.find_spec(name)
        if found is None or found.loader is None:
            return found
        exec_module = found.loader.exec_module

        def exec_and_register(module: Any) -> None:
            exec_module(module)
            _register_accessor(module)

        found.loader.exec_module = exec_and_register  # type: ignore
        return found


if "pandas" in _sys.modules:
    _register_accessor(_sys.modules["pandas"])
else:
    _sys.meta_path.insert(0, _WhenPandasLoads())
