"""The heap stays steady over millions of calls: nothing a call makes
outlives its result, on Python's heap (tracemalloc) or the process's
(resident size, which also sees the library's and the module's own)."""

import gc
import tracemalloc

import varnolt

TEXTS = ["A123456789", "A123456788", "ａ１２３４５６７８９", "", "\u3000" * 80 + "A123456789", b"A12345678\xff",
         "A12345678\ud800", None]
KEY = bytes(range(32))


def resident_kib():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS")


def every_call(rounds):
    column = TEXTS[:-1] * 50
    listed = "\n".join(text for text in TEXTS[:-1] if isinstance(text, str)) * 20
    for _ in range(rounds):
        for text in TEXTS[:-1]:
            varnolt.is_valid(text)
            varnolt.read(text)
        varnolt.complete("A12345678")
        varnolt.generate(20, seed=1)
        varnolt.is_valid_many(column)
        varnolt.read_many(TEXTS)
        varnolt.read_lines(listed)
        varnolt.read_business("04595252")
        varnolt.generate_business(20, seed=1)
        for text in TEXTS[:-1]:
            varnolt.is_valid_business(text)
            varnolt.identify(text)
        varnolt.find(listed)
        varnolt.mask(listed)
        varnolt.pseudonymize(listed, KEY, reverse=True)
        for bad in (3, None):
            try:
                varnolt.read(bad)
            except TypeError:
                pass
        try:
            varnolt.pseudonymize(listed, KEY[:15])
        except ValueError:
            pass


def test_millions_of_calls_leave_the_heap_as_they_found_it():
    # A first round fills every cache; rounds after it must add nothing.
    every_call(200)
    gc.collect()
    tracemalloc.start()
    every_call(100)
    gc.collect()
    traced_before, _ = tracemalloc.get_traced_memory()
    every_call(1000)
    gc.collect()
    traced_after, _ = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert traced_after - traced_before < 64 * 1024

    resident_before = resident_kib()
    # About three million texts through the library, in every call.
    every_call(5000)
    gc.collect()
    assert resident_kib() - resident_before < 4 * 1024
