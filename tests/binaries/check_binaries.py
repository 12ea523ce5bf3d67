#!/usr/bin/env python3
"""Every DLL and program in the build's bin folder is hardened and says what it is,
and no DLL of ours makes the host load what it needs only on some paths.

Read from outside with binutils, not with our own code: objdump's view of the
PE header (DllCharacteristics), windres' view of the version record, objdump's
import table for the stack protector's runtime.

usage: check_binaries.py BIN_FOLDER VERSION OBJDUMP WINDRES RUNTIME_DLL...
RUNTIME_DLL names are the compiler's runtime: shipped, hardened, not ours, so
they carry no record of ours.
"""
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


def main():
    folder, version, objdump, windres = sys.argv[1:5]
    runtime = {os.path.basename(r).lower() for r in sys.argv[5:]}
    files = sorted(f for f in os.listdir(folder) if f.lower().endswith((".dll", ".exe")))
    faults = []
    for core in ("Melvox.dll", "MelvoxRC.dll", "MelvoxHost.exe", "libssp-0.dll"):
        if core not in files:
            faults.append(f"{core}: not in {folder}")
    for name in files:
        path = os.path.join(folder, name)
        chars, dump = flags(objdump, path)
        if chars is None:
            faults.append(f"{name}: no PE optional header")
            continue
        if not chars & 0x0040:
            faults.append(f"{name}: no DYNAMIC_BASE (--dynamicbase)")
        if not chars & 0x0100:
            faults.append(f"{name}: no NX_COMPAT (--nxcompat)")
        if name in PROTECTED and "__stack_chk_fail" not in dump:
            faults.append(f"{name}: no stack protector (__stack_chk_fail not imported)")
        if name.lower() in runtime:
            continue
        if name.lower().endswith(".dll"):
            bound = {d.lower() for d in re.findall(r"^\s*DLL Name: (\S+)", dump, re.M)} & DELAYED
            if bound:
                faults.append(f"{name}: loads {', '.join(sorted(bound))} at start-up (not a delayed import)")
        record = version_record(windres, path)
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
        for key in ("FileVersion", "ProductVersion"):
            if values.get(key) and values[key] != version:
                faults.append(f"{name}: {key} {values[key]}, not {version}")
        if values.get("OriginalFilename", "").lower() != name.lower():
            faults.append(f"{name}: OriginalFilename {values.get('OriginalFilename')!r}")
    for f in faults:
        print(f)
    print(f"{len(files)} binaries checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
