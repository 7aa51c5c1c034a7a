#!/usr/bin/env python3
"""check-project.py PROJECT SOURCE...: fails unless the SDK-style project for
users' own builds compiles exactly the files the Mono build compiles
(SOURCE..., compared by file name) and targets netstandard2.0."""
import os
import sys
import xml.etree.ElementTree as ET

project, sources = sys.argv[1], sys.argv[2:]
root = ET.parse(project).getroot()
compiled = sorted(os.path.basename(item.get("Include")) for item in root.iter("Compile"))
built = sorted(os.path.basename(source) for source in sources)
frameworks = [f.text for f in root.iter("TargetFramework")]
if compiled != built or frameworks != ["netstandard2.0"]:
    sys.exit("%s compiles %s for %s; the Mono build compiles %s"
             % (os.path.basename(project), compiled, frameworks, built))
print("%s compiles %s" % (os.path.basename(project), ", ".join(compiled)))
