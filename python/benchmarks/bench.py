"""Speed of the Python package: figures, never a pass or fail on time.

    python3 bench.py [COUNT] [ROUNDS]
    python3 bench.py --one NAME COUNT     one contender once (none: only the setup), for counting instructions

is_valid a call at a time against the floor of any Python call on the same
text (str.isascii, a bare builtin) and against plain Python that follows
the same rules; is_valid_many over the whole column against the loop of
per-call checks. The contenders take turns, on the same numbers, a
quarter of them wrong; each figure is the median of the rounds. Exits 1
only when the contenders disagree on which numbers are valid.
"""

import statistics
import sys
import time

import varnolt

try:
    import numpy
except ImportError:
    numpy = None

# --- the plain-Python contender --------------------------------------------
# Written here only to be measured against: the package asks the library.

CODES = {letter: code for letter, code in zip(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    (10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21, 22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33))}
WEIGHTS = (8, 7, 6, 5, 4, 3, 2, 1)
FULL_WIDTH = {0xFF10 + i: ord("0") + i for i in range(10)}
FULL_WIDTH.update({0xFF21 + i: ord("A") + i for i in range(26)})
FULL_WIDTH.update({0xFF41 + i: ord("a") + i for i in range(26)})
SECOND = {"1": 1, "2": 2, "8": 8, "9": 9, "A": 0, "B": 1, "C": 2, "D": 3}
DIGITS = frozenset("0123456789")


def plain_is_valid(text):
    number = text.strip().translate(FULL_WIDTH).upper()
    if len(number) != 10:
        return False
    code = CODES.get(number[0])
    second = SECOND.get(number[1])
    if code is None or second is None or not DIGITS.issuperset(number[2:]):
        return False
    total = code // 10 + 9 * (code % 10) + sum(w * int(d) for w, d in zip(WEIGHTS, (second,) + tuple(number[2:9])))
    return (10 - total % 10) % 10 == int(number[9])


# --- timing ------------------------------------------------------------------

def per_call(function, texts):
    started = time.perf_counter()
    for text in texts:
        function(text)
    return time.perf_counter() - started


def column(function, texts):
    started = time.perf_counter()
    function(texts)
    return time.perf_counter() - started


def numbers_to_check(count):
    numbers = varnolt.generate(count, seed=2026)
    # A quarter wrong: the check digit one off.
    return [n if i % 4 else n[:9] + str((int(n[9]) + 1) % 10) for i, n in enumerate(numbers)]


ONE = {
    "none": lambda texts, array: None,
    "floor": lambda texts, array: per_call(str.isascii, texts),
    "is_valid": lambda texts, array: per_call(varnolt.is_valid, texts),
    "plain": lambda texts, array: per_call(plain_is_valid, texts),
    "many_list": lambda texts, array: column(varnolt.is_valid_many, texts),
    "many_array": lambda texts, array: column(varnolt.is_valid_many, array),
}


def main():
    if sys.argv[1:2] == ["--one"]:
        texts = numbers_to_check(int(sys.argv[3]))
        array = numpy.array(texts) if numpy is not None else None
        varnolt.is_valid_many(texts[:1])  # NumPy's import is no part of a contender
        ONE[sys.argv[2]](texts, array)
        return 0
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    texts = numbers_to_check(count)
    array = numpy.array(texts) if numpy is not None else None

    expected = [varnolt.is_valid(t) for t in texts]
    agree = ([plain_is_valid(t) for t in texts] == expected
             and list(varnolt.is_valid_many(texts)) == expected
             and (array is None or varnolt.is_valid_many(array).tolist() == expected))

    contenders = {
        "str.isascii, the floor of a call": lambda: per_call(str.isascii, texts),
        "varnolt.is_valid, a call at a time": lambda: per_call(varnolt.is_valid, texts),
        "plain Python, a call at a time": lambda: per_call(plain_is_valid, texts),
        "varnolt.is_valid_many, a list": lambda: column(varnolt.is_valid_many, texts),
    }
    if array is not None:
        contenders["varnolt.is_valid_many, a NumPy array"] = lambda: column(varnolt.is_valid_many, array)
    times = {name: [] for name in contenders}
    for _ in range(rounds):
        for name, run in contenders.items():
            times[name].append(run())
    ns = {name: statistics.median(seconds) / count * 1e9 for name, seconds in times.items()}

    print(f"Python {sys.version.split()[0]}, {count:,} numbers, a quarter wrong, median of {rounds} rounds")
    for name, figure in ns.items():
        print(f"  {name:42} {figure:8.1f} ns a number")
    floor = ns["str.isascii, the floor of a call"]
    call = ns["varnolt.is_valid, a call at a time"]
    goals = [
        ("is_valid against the floor", call / floor, "at most 3x", call / floor <= 3),
        ("plain Python against is_valid", ns["plain Python, a call at a time"] / call, "at least 10x",
         ns["plain Python, a call at a time"] / call >= 10),
    ]
    for name in [n for n in ns if n.startswith("varnolt.is_valid_many")]:
        goals.append((f"the per-call loop against {name[len('varnolt.'):]}", call / ns[name], "at least 5x",
                      call / ns[name] >= 5))
    for name, ratio, goal, met in goals:
        print(f"  {name:52} {ratio:5.1f}x  goal {goal}: {'met' if met else 'NOT met'}")
    if not agree:
        print("the contenders disagree on which numbers are valid", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
