"""The package passes mypy in strict mode, and so does the sample, as a
program using it would be checked; a wrong call is caught by it."""
import pathlib
import subprocess
import sys
import zipfile

import pytest

import zvxlab

SAMPLE = pathlib.Path(__file__).resolve().parents[3] / "samples" / "sample_label.py"

WRONG = '''\
import zvxlab
zvxlab.draw_text(1, 2, font=3)
zvxlab.draw_text(1, 2, 0, 3, 1, 1, "N")
zvxlab.connect(0).print_label("1")
zvxlab.result_name("3078")
'''


def test_mypy_strict_passes_on_the_package_and_finds_wrong_calls(tmp_path):
    pytest.importorskip("mypy")
    # The package as it is installed: the wheel on the path, unpacked.
    wheel = zvxlab.__file__.split(".whl")[0] + ".whl"
    zipfile.ZipFile(wheel).extractall(tmp_path / "site")
    site = tmp_path / "site"
    (site / "wrong.py").write_text(WRONG)
    found = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary",
                            "--cache-dir", str(tmp_path / "cache"), "zvxlab", str(SAMPLE), "wrong.py"],
                           cwd=site, env={"MYPYPATH": str(site)}, capture_output=True, text=True)
    errors = [line for line in found.stdout.splitlines() if ": error:" in line]
    assert all(line.startswith("wrong.py:") for line in errors), found.stdout + found.stderr
    assert sorted({int(line.split(":")[1]) for line in errors}) == [2, 3, 4, 5], found.stdout + found.stderr
