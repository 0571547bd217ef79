"""python -m varnolt: the companion's basics from Python.

    python -m varnolt generate [--count N] [--seed N] [--region LETTERS]
                               [--gender male|female] [--kind KIND]
"""

from __future__ import annotations

import argparse
import sys
from typing import List, Optional

import varnolt


def _generate(arguments: argparse.Namespace) -> int:
    numbers = varnolt.generate(arguments.count, seed=arguments.seed, regions=arguments.region,
                               gender=arguments.gender, kind=arguments.kind)
    sys.stdout.write("".join(number + "\n" for number in numbers))
    return 0


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="python -m varnolt",
                                     description="Make and check Taiwanese identity-card numbers.")
    parser.add_argument("--version", action="version", version=f"varnolt {varnolt.__version__}")
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")
    generate = commands.add_parser("generate", help="make valid numbers, for testing only")
    generate.add_argument("--count", type=int, default=1, help="how many (default 1)")
    generate.add_argument("--seed", type=int, help="the same seed and options give the same numbers")
    generate.add_argument("--region", help="region letters, as in A,F or AF; any for all 26 (the default)")
    generate.add_argument("--gender", help="male or female (default either)")
    generate.add_argument("--kind", default="national_id", help="national_id (the default) or resident_certificate")
    generate.set_defaults(run=_generate)
    return parser


def main(argv: Optional[List[str]] = None) -> int:
    parser = _parser()
    arguments = parser.parse_args(argv)
    try:
        return arguments.run(arguments)
    except (TypeError, ValueError, NotImplementedError) as error:
        print(f"{parser.prog}: {error}", file=sys.stderr)
        return 2
    except OSError as error:
        print(f"{parser.prog}: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
