"""python -m varnolt: the companion's basics from Python.

    python -m varnolt check [--type id|ubn|auto] [--csv [--no-formula-guard] | --json] [FILE...]
    python -m varnolt generate [--count N] [--seed N] [--region LETTERS]
                               [--gender male|female] [--kind KIND]
                               [--category CATEGORY] [--unique]

check reads one number a line from each file, or from standard input, and
prints for each non-blank line its number, the plain form (- when
invalid), the verdict and the first fault, between tabs. It exits with 0
when every number is valid, 1 when some are not, and 2 on an error.
--type ubn checks business numbers, and --type auto each line by the rule
of its own type; both print the type each line was judged as after its
number. --csv and --json print instead the companion's reports, byte for
byte.
"""

from __future__ import annotations

import argparse
import itertools
import sys
from typing import List, Optional

import varnolt
from varnolt import _varnolt


def _check(arguments: argparse.Namespace) -> int:
    if arguments.no_formula_guard and not arguments.csv:
        raise ValueError("--no-formula-guard goes with --csv")
    if arguments.csv or arguments.json:
        return _report(arguments)
    status = 0
    out = sys.stdout
    for name in arguments.files or ["-"]:
        prefix = "" if len(arguments.files) < 2 else f"{name}:"
        file = sys.stdin.buffer if name == "-" else open(name, "rb")
        try:
            for line in varnolt.read_lines_from(file, type=arguments.type):
                reading = line.reading
                judged_as = "" if arguments.type == "id" else f"{line.type or '-'}\t"
                # The input itself is left out: it may hold anything, and
                # its line number finds it.
                out.write(f"{prefix}{line.line}\t{judged_as}{reading.number or '-'}\t"
                          f"{'valid' if reading.valid else 'invalid'}\t{reading.reason or ''}\n")
                if not reading.valid:
                    status = 1
        finally:
            if file is not sys.stdin.buffer:
                file.close()
    return status


def _report(arguments: argparse.Namespace) -> int:
    status = 0
    # The reports are bytes, whatever the locale: broken input stays as the
    # library wrote it.
    out = sys.stdout.buffer
    if arguments.csv:
        # The heading before any line, for a list with none; a check by
        # type has its own.
        flags = 0 if arguments.type == "id" else _varnolt.FORMAT_TYPE
        out.write(_varnolt.format_heading(_varnolt.FORMAT_CSV, flags).encode("utf-8", "surrogateescape"))
    for name in arguments.files or ["-"]:
        file = sys.stdin.buffer if name == "-" else open(name, "rb")
        try:
            # A batch at a time, so that memory stays small whatever the file's size.
            lines = varnolt.read_lines_from(file, type=arguments.type)
            while True:
                batch = list(itertools.islice(lines, 4096))
                if not batch:
                    break
                if arguments.csv:
                    text = varnolt.to_csv(batch, name, formula_guard=not arguments.no_formula_guard,
                                          heading=False)
                else:
                    text = varnolt.to_json(batch, name)
                out.write(text.encode("utf-8", "surrogateescape"))
                if not all(line.reading.valid for line in batch):
                    status = 1
        finally:
            if file is not sys.stdin.buffer:
                file.close()
    out.flush()
    return status


def _generate(arguments: argparse.Namespace) -> int:
    numbers = varnolt.generate(arguments.count, seed=arguments.seed, regions=arguments.region,
                               gender=arguments.gender, kind=arguments.kind, category=arguments.category,
                               unique=arguments.unique)
    sys.stdout.write("".join(number + "\n" for number in numbers))
    return 0


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="python -m varnolt",
                                     description="Make and check Taiwanese identity-card numbers.")
    parser.add_argument("--version", action="version", version=f"varnolt {varnolt.__version__}")
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")
    check = commands.add_parser("check", help="check one number a line from files or standard input")
    check.add_argument("files", nargs="*", metavar="FILE", help="files to check; - or none for standard input")
    check.add_argument("--type", choices=["id", "ubn", "auto"], default="id",
                       help="check IDs (the default), business numbers, or each line by its own type")
    report = check.add_mutually_exclusive_group()
    report.add_argument("--csv", action="store_true", help="the companion's CSV report")
    report.add_argument("--json", action="store_true", help="the companion's JSON report, an object a line")
    check.add_argument("--no-formula-guard", action="store_true",
                       help="with --csv: no ' before a field a spreadsheet would run as a formula")
    check.set_defaults(run=_check)
    generate = commands.add_parser("generate", help="make valid numbers, for testing only")
    generate.add_argument("--count", type=int, default=1, help="how many (default 1)")
    generate.add_argument("--seed", type=int, help="the same seed and options give the same numbers")
    generate.add_argument("--region", help="region letters, as in A,F or AF; any for all 26 (the default)")
    generate.add_argument("--gender", help="male or female (default either)")
    generate.add_argument("--kind", help="national_id (the default) or resident_certificate")
    generate.add_argument("--category", help="a resident certificate's holder, as check names it; implies --kind resident_certificate")
    generate.add_argument("--unique", action="store_true", help="never the same number twice")
    generate.set_defaults(run=_generate)
    return parser


def main(argv: Optional[List[str]] = None) -> int:
    parser = _parser()
    arguments = parser.parse_args(argv)
    try:
        return arguments.run(arguments)
    except (TypeError, ValueError) as error:
        print(f"{parser.prog}: {error}", file=sys.stderr)
        return 2
    except BrokenPipeError:
        # A reader that stopped early (head) is no error of ours.
        sys.stdout = None
        return 0
    except OSError as error:
        where = f"cannot open '{error.filename}': " if error.filename else ""
        print(f"{parser.prog}: {where}{error.strerror or error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
