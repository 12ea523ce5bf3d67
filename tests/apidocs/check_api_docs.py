#!/usr/bin/env python3
"""Builds the target api_docs and fails on any Doxygen warning, naming each.

usage: check_api_docs.py CMAKE BUILD_DIR DOCS_DIR
"""
import os
import subprocess
import sys


def main():
    cmake, build_dir, docs_dir = sys.argv[1:4]
    log = os.path.join(docs_dir, "warnings.log")
    if os.path.exists(log):
        os.remove(log)
    run = subprocess.run([cmake, "--build", build_dir, "--target", "api_docs"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    warnings = []
    if os.path.exists(log):
        with open(log, encoding="utf-8", errors="replace") as f:
            # Doxygen names a grouped member twice (its group, its file).
            warnings = list(dict.fromkeys(line.rstrip() for line in f if line.strip()))
    for w in warnings:
        print("api_docs: " + w)
    index = os.path.join(docs_dir, "html", "index.html")
    if run.returncode != 0 and not warnings:
        print(run.stdout)
        print("api_docs: the target failed (exit %d)" % run.returncode)
        return 1
    if warnings:
        print("api_docs: %d warning line(s) above; document what they name" % len(warnings))
        return 1
    if not os.path.exists(index):
        print("api_docs: no %s was generated" % index)
        return 1
    print("api_docs: reference in %s" % os.path.dirname(index))
    return 0


if __name__ == "__main__":
    sys.exit(main())
