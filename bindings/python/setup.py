"""Builds the package with its data module (_api.py) made from the public
headers and the printer's limits of the source tree: ../.., or the folder
ZVXLAB_SOURCE_DIR names. An sdist carries the module made when it was packed,
so a wheel builds from it alone."""
import os
import re
import sys

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.environ.get("ZVXLAB_SOURCE_DIR") or os.path.join(HERE, "..", "..")
PACKED = os.path.join(HERE, "zvxlab", "_api.py")


def api_module():
    if os.path.exists(os.path.join(ROOT, "include", "zvxlab.h")):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import generate  # bindings/generate.py

        return generate.python_module(generate.read_api(ROOT))
    with open(PACKED, encoding="utf-8") as f:
        return f.read()


def write_api(package_dir):
    with open(os.path.join(package_dir, "zvxlab", "_api.py"), "w", encoding="utf-8") as f:
        f.write(API)


class BuildWithApi(build_py):
    def run(self):
        super().run()
        write_api(self.build_lib)


class SdistWithApi(sdist):
    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        write_api(base_dir)


API = api_module()
VERSION = ".".join(re.search(r"^VERSION = \((\d+), (\d+), (\d+)\)", API, re.M).groups())
setup(version=VERSION, cmdclass={"build_py": BuildWithApi, "sdist": SdistWithApi})
