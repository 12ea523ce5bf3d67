#!/usr/bin/env python3
"""Every DLL and program below a bin folder is hardened and says what it is,
and no DLL of ours makes the host load what it needs only on some paths.

Read from outside with binutils, not with our own code: objdump's view of the
PE header (DllCharacteristics), windres' view of the version record, objdump's
import table for the stack protector's runtime.

Runs on the build's bin folder and on an installed package's. The compiler's
runtime DLLs (--runtime) are shipped and hardened but not ours, so they carry
no record of ours; the partner's folder (--partner) holds another product,
whose records name that product and never our company.
"""
import argparse
import os
import re
import subprocess
import sys

# Modules whose code certainly holds local buffers: each must call the stack
# protector's check, or -fstack-protector-strong never reached the compiler.
PROTECTED = ("Melvox.dll", "classlib.dll", "corcomm.dll", "cormedia.dll", "MelvoxHost.exe")
# System DLLs that only some paths of our DLLs need, and the resource module:
# imported with a delay (loaded by full path at the first call), never bound
# by the loader when the host starts.
DELAYED = {"comctl32.dll", "shell32.dll", "ole32.dll", "gdiplus.dll", "winmm.dll", "msacm32.dll", "msvfw32.dll",
           "avifil32.dll", "msimg32.dll", "melvoxrc.dll"}
FIELDS = ("CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName", "ProductVersion")


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, errors="replace").stdout


def flags(objdump, path):
    dump = run(objdump, "-p", path)
    m = re.search(r"^DllCharacteristics\s+([0-9a-fA-F]+)", dump, re.M)
    return int(m.group(1), 16) if m else None, dump


def version_record(windres, path):
    """(FILEVERSION text, {key: value}) of the first version record, or None."""
    # windres fails on a module with no resources at all: that is no record either.
    out = subprocess.run((windres, "-i", path, "-O", "rc"), capture_output=True, text=True, errors="replace")
    rc = out.stdout if out.returncode == 0 else ""
    m = re.search(r"^\S+\s+VERSIONINFO\s*$(.*?)^END\s*$", rc, re.M | re.S)
    if not m:
        return None
    block = m.group(1)
    fv = re.search(r"FILEVERSION\s+([\d\s,]+)", block)
    values = dict(re.findall(r'VALUE\s+"([^"]+)",\s*"((?:[^"]|"")*)"', block))
    return (re.sub(r"\s", "", fv.group(1)) if fv else "", values)


def binaries(folder):
    """Every DLL and program below folder, as paths relative to it ("/" between folders)."""
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for f in sorted(files):
            if f.lower().endswith((".dll", ".exe")):
                found.append(os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/"))
    return found


def arguments():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--folder", required=True, help="the bin folder to read")
    p.add_argument("--version", required=True, help="the project's version, four numbers")
    p.add_argument("--company", required=True)
    p.add_argument("--product", required=True)
    p.add_argument("--copyright", required=True)
    p.add_argument("--objdump", required=True)
    p.add_argument("--windres", required=True)
    p.add_argument("--runtime", nargs="*", default=[], help="the compiler's runtime DLLs")
    p.add_argument("--require", nargs="*", default=[], help="names that must be in the folder itself")
    p.add_argument("--partner", nargs=4, metavar=("FOLDER", "COMPANY", "PRODUCT", "VERSION"),
                   help="a subfolder holding another product's binaries and what their records say")
    return p.parse_args()


def main():
    a = arguments()
    runtime = {os.path.basename(r).lower() for r in a.runtime}
    files = binaries(a.folder)
    faults = []
    for core in a.require:
        if core not in files:
            faults.append(f"{core}: not in {a.folder}")
    partner_dir = a.partner[0].strip("/") + "/" if a.partner else None
    for name in files:
        path = os.path.join(a.folder, name)
        base = os.path.basename(name)
        chars, dump = flags(a.objdump, path)
        if chars is None:
            faults.append(f"{name}: no PE optional header")
            continue
        if not chars & 0x0040:
            faults.append(f"{name}: no DYNAMIC_BASE (--dynamicbase)")
        if not chars & 0x0100:
            faults.append(f"{name}: no NX_COMPAT (--nxcompat)")
        if base in PROTECTED and "__stack_chk_fail" not in dump:
            faults.append(f"{name}: no stack protector (__stack_chk_fail not imported)")
        if base.lower() in runtime:
            continue
        partner = partner_dir is not None and name.startswith(partner_dir)
        if partner:
            _, company, product, version = a.partner
            copyright_line = None
        else:
            company, product, version, copyright_line = a.company, a.product, a.version, a.copyright
        # How the partner's modules import is the partner's business.
        if base.lower().endswith(".dll") and not partner:
            bound = {d.lower() for d in re.findall(r"^\s*DLL Name: (\S+)", dump, re.M)} & DELAYED
            if bound:
                faults.append(f"{name}: loads {', '.join(sorted(bound))} at start-up (not a delayed import)")
        record = version_record(a.windres, path)
        if record is None:
            faults.append(f"{name}: no version record")
            continue
        fileversion, values = record
        want = version.replace(".", ",")
        if fileversion != want:
            faults.append(f"{name}: FILEVERSION {fileversion}, not {want}")
        for key in FIELDS:
            if not values.get(key):
                faults.append(f"{name}: version record without {key}")
        expected = {"FileVersion": version, "ProductVersion": version, "CompanyName": company, "ProductName": product}
        if copyright_line is not None:
            expected["LegalCopyright"] = copyright_line
        for key, value in expected.items():
            if values.get(key) and values[key] != value:
                faults.append(f"{name}: {key} {values[key]!r}, not {value!r}")
        if partner:
            # Another product's binary never says it is ours.
            for key, value in values.items():
                if a.company.lower() in value.lower():
                    faults.append(f"{name}: {key} {value!r} names {a.company}")
        if values.get("OriginalFilename", "").lower() != base.lower():
            faults.append(f"{name}: OriginalFilename {values.get('OriginalFilename')!r}")
    for f in faults:
        print(f)
    print(f"{len(files)} binaries checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
