import os
import shutil
import subprocess

import pytest


@pytest.fixture(scope="session")
def companion():
    """Runs varnolt-cli, the build's own when CTest names it, and returns
    its standard output; a status of 1 (some number invalid) is no fault."""
    program = os.environ.get("VARNOLT_CLI") or shutil.which("varnolt-cli")
    if program is None:
        pytest.skip("no varnolt-cli to compare with (CTest sets VARNOLT_CLI)")

    def run(*arguments, input=None):
        ran = subprocess.run([program, *arguments], input=input, capture_output=True)
        if ran.returncode not in (0, 1):
            raise AssertionError(f"varnolt-cli {' '.join(arguments)} failed: {ran.stderr.decode()}")
        return ran.stdout

    return run
