"""Builds the package with its data module (_api.py) made from the public
headers: ../../include, or the folder ZVXLAB_INCLUDE_DIR names."""
import os
import sys

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import generate  # noqa: E402 (bindings/generate.py)


INCLUDE = os.environ.get("ZVXLAB_INCLUDE_DIR") or os.path.join(HERE, "..", "..", "include")


class BuildWithApi(build_py):
    def run(self):
        super().run()
        out = os.path.join(self.build_lib, "zvxlab", "_api.py")
        with open(out, "w", encoding="utf-8") as f:
            f.write(generate.python_module(generate.read_api(INCLUDE)))


setup(version="%d.%d.%d" % generate.read_api(INCLUDE)["version"], cmdclass={"build_py": BuildWithApi})
