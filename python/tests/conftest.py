import os
import shutil
import subprocess

import pytest


@pytest.fixture(scope="session")
def companion():
    """Runs varnolt-cli, the build's own when CTest names it, and returns
    its standard output."""
    program = os.environ.get("VARNOLT_CLI") or shutil.which("varnolt-cli")
    if program is None:
        pytest.skip("no varnolt-cli to compare with (CTest sets VARNOLT_CLI)")

    def run(*arguments, input=None):
        return subprocess.run([program, *arguments], input=input, capture_output=True, check=True).stdout

    return run
