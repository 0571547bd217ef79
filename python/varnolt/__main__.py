"""python -m varnolt: the companion's basics from Python.

    python -m varnolt check [FILE...]
    python -m varnolt generate [--count N] [--seed N] [--region LETTERS]
                               [--gender male|female] [--kind KIND]
                               [--category CATEGORY] [--unique]

check reads one number a line from each file, or from standard input, and
prints for each non-blank line its number, the plain form (- when
invalid), the verdict and the first fault, between tabs. It exits with 0
when every number is valid, 1 when some are not, and 2 on an error.
"""

from __future__ import annotations

import argparse
import sys
from typing import List, Optional

import varnolt


def _check(arguments: argparse.Namespace) -> int:
    status = 0
    out = sys.stdout
    for name in arguments.files or ["-"]:
        prefix = "" if len(arguments.files) < 2 else f"{name}:"
        file = sys.stdin.buffer if name == "-" else open(name, "rb")
        try:
            for line in varnolt.read_lines_from(file):
                reading = line.reading
                # The input itself is left out: it may hold anything, and
                # its line number finds it.
                out.write(f"{prefix}{line.line}\t{reading.number or '-'}\t"
                          f"{'valid' if reading.valid else 'invalid'}\t{reading.reason or ''}\n")
                if not reading.valid:
                    status = 1
        finally:
            if file is not sys.stdin.buffer:
                file.close()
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
