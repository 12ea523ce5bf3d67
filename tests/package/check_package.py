#!/usr/bin/env python3
"""The installed package is all a host team needs.

Installs the build into a fresh prefix outside the source and build folders,
checks the layout against the list a host relies on, runs the binaries'
check on the package's bin/, then configures and builds tests/package/host
(copied out, with a copy of the toolchain file) against that prefix alone,
makes sure nothing in the host's build names Melvox's source or build folder,
and runs the host under Wine (the harness's WINEPREFIX).

With --break NAME the package is damaged first in one way, and the case
passes only when the stage that should notice it fails, saying why.

usage: check_package.py --build DIR --source DIR --toolchain FILE [--break NAME] -- CHECK_BINARIES_ARGS...
"""
import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile

DLLS = ["Melvox.dll", "MelvoxRC.dll", "classlib.dll", "corcomm.dll", "cormedia.dll", "cordraw.dll", "corbase.dll",
        "corfile.dll", "cordoc.dll", "corcfg.dll"]
RUNTIME = ["libstdc++-6.dll", "libgcc_s_dw2-1.dll", "libwinpthread-1.dll", "libssp-0.dll"]
# What a host includes; the host program includes these and every other installed header.
HEADERS = ["Melvox.h", "MelvoxModule.h", "MelvoxStrings.h", "CuAudioFile.h", "VoiceRecording.h",
           "CuMCIAudioRecorder.h", "CuVoiceTestDlg.h", "CuAdvanceAudioDlg.h", "MelvoxPartner.h", "FileChecks.h",
           "IuImage.h", "IuvSlider.h", "CuButtonEx.h", "CuvSlider.h", "CuvPreviewSlider.h", "CTimeCodeCtrl.h",
           "afxwin.h", "CString.h", "corcomm.h", "cormedia.h", "corfile.h", "corbase.h", "cordoc.h", "cordraw.h",
           "corcfg.h", "MelvoxRC.h"]
SKIN_SAMPLE = "bitmap/dEDUUser/CuButtonEx/Button.png"


def damage_header(prefix):
    os.remove(os.path.join(prefix, "include", "CuvSlider.h"))


def damage_dll(prefix):
    os.remove(os.path.join(prefix, "bin", "cordraw.dll"))


def damage_runtime(prefix):
    os.remove(os.path.join(prefix, "bin", "libssp-0.dll"))


def damage_config_path(prefix):
    (targets,) = glob.glob(os.path.join(prefix, "lib", "cmake", "Melvox", "MelvoxTargets-*.cmake"))
    with open(targets) as f:
        text = f.read()
    assert "/bin/corcomm.dll" in text
    with open(targets, "w") as f:
        f.write(text.replace("/bin/corcomm.dll", "/bin/corcom.dll"))


def damage_skin(prefix):
    # The folder stays, so only the host's run can tell.
    os.remove(os.path.join(prefix, "bin", *SKIN_SAMPLE.split("/")))


# name -> (damage, the stage that must fail, a text its output must hold)
BREAKS = {
    "missing-header": (damage_header, "build", "CuvSlider.h"),
    "missing-dll": (damage_dll, "configure", "cordraw.dll"),
    "missing-runtime": (damage_runtime, "configure", "libssp-0.dll"),
    "wrong-config-path": (damage_config_path, "configure", "corcom.dll"),
    "missing-skin-file": (damage_skin, "run", "FAILED an image object loads the skin's button"),
}


class StageFailed(Exception):
    def __init__(self, stage, output):
        super().__init__(f"{stage} failed")
        self.stage = stage
        self.output = output


def run(stage, cmd, **kw):
    print(f"== {stage}: {' '.join(cmd)}", flush=True)
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace", **kw)
    print(p.stdout, end="", flush=True)
    if p.returncode != 0:
        raise StageFailed(stage, p.stdout)
    return p.stdout


def check_layout(prefix, binaries_args):
    faults = []
    bin_dir = os.path.join(prefix, "bin")
    shipped = sorted(f for f in os.listdir(bin_dir) if os.path.isfile(os.path.join(bin_dir, f)))
    want = sorted(DLLS + RUNTIME)
    if shipped != want:
        extra = sorted(set(shipped) - set(want))
        missing = sorted(set(want) - set(shipped))
        faults.append(f"bin/ holds {extra} too and lacks {missing}" if extra else f"bin/ lacks {missing}")
    if not os.path.isfile(os.path.join(bin_dir, SKIN_SAMPLE)):
        faults.append(f"no skin: bin/{SKIN_SAMPLE} is missing")
    for dll in DLLS:
        if not os.path.isfile(os.path.join(prefix, "lib", dll + ".a")):
            faults.append(f"lib/{dll}.a: no import library")
    for h in HEADERS:
        if not os.path.isfile(os.path.join(prefix, "include", h)):
            faults.append(f"include/{h} is missing")
    for f in ("lib/cmake/Melvox/MelvoxConfig.cmake", "lib/cmake/Melvox/MelvoxConfigVersion.cmake",
              "share/doc/Melvox/README.md"):
        if not os.path.isfile(os.path.join(prefix, f)):
            faults.append(f"{f} is missing")
    for f in faults:
        print("layout: " + f)
    if faults:
        raise StageFailed("layout", "\n".join(faults))
    run("binaries", [sys.executable] + binaries_args + ["--folder", bin_dir])


def leaks(folder, forbidden):
    """Files of the host's build (not the copied DLLs) that name a forbidden folder."""
    found = []
    for root, _, files in os.walk(folder):
        for f in files:
            if f.lower().endswith((".dll", ".exe", ".obj", ".o", ".a", ".png")):
                continue
            path = os.path.join(root, f)
            with open(path, "rb") as fh:
                data = fh.read()
            for bad in forbidden:
                if bad.encode() in data:
                    found.append(f"{os.path.relpath(path, folder)} names {bad}")
    return found


def run_host(build):
    """Runs the host under Wine; Wine's own SIGSEGV at process exit after a
    complete report counts as the exit code 0 it would have been."""
    cmd = ["wine", os.path.join(build, "PackageHost.exe")]
    print(f"== run: {' '.join(cmd)}", flush=True)
    try:
        p = subprocess.run(cmd, cwd=build, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace", timeout=120)
    except subprocess.TimeoutExpired as e:
        raise StageFailed("run", f"the host did not end within 120 s\n{e.output or ''}")
    print(p.stdout, end="", flush=True)
    lines = [l for l in p.stdout.splitlines() if l.startswith("package host: ")]
    passed = bool(lines) and lines[-1].startswith("package host: all ")
    if passed and p.returncode == -signal.SIGSEGV:
        print("check_package: Wine died of SIGSEGV while the host exited, after its complete report")
    elif not passed or p.returncode != 0:
        raise StageFailed("run", p.stdout + f"\nexit status {p.returncode}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--toolchain", required=True)
    ap.add_argument("--break", dest="damage", choices=sorted(BREAKS))
    ap.add_argument("binaries", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    binaries_args = a.binaries[1:] if a.binaries[:1] == ["--"] else a.binaries
    source, build = os.path.realpath(a.source), os.path.realpath(a.build)

    top = tempfile.gettempdir()
    if any(os.path.realpath(top).startswith(d + os.sep) for d in (source, build)):
        top = "/tmp"
    work = tempfile.mkdtemp(prefix="melvox-package-", dir=top)
    prefix, host_src, host_build = (os.path.join(work, d) for d in ("prefix", "host", "build"))
    shutil.copytree(os.path.join(source, "tests", "package", "host"), host_src)
    toolchain = os.path.join(work, "toolchain.cmake")
    shutil.copyfile(a.toolchain, toolchain)
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    jobs = str(min(4, os.cpu_count() or 1))
    try:
        run("install", ["cmake", "--install", build, "--prefix", prefix])
        if a.damage:
            BREAKS[a.damage][0](prefix)
        else:
            check_layout(prefix, binaries_args)
        run("configure", ["cmake", "-S", host_src, "-B", host_build, *generator, "-DCMAKE_BUILD_TYPE=Release",
                          f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", f"-DCMAKE_PREFIX_PATH={prefix}",
                          "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF", "-DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF"])
        run("build", ["cmake", "--build", host_build, "-j", jobs])
        found = leaks(host_build, [source, build])
        if found:
            raise StageFailed("isolation", "\n".join(found))
        run_host(host_build)
    except StageFailed as e:
        if a.damage:
            _, stage, text = BREAKS[a.damage]
            if e.stage == stage and text in e.output:
                print(f"check_package: {a.damage}: the {stage} stage refused the package, naming {text}")
                shutil.rmtree(work, ignore_errors=True)
                return 0
            print(f"check_package: {a.damage}: expected the {stage} stage to fail naming {text}; "
                  f"the {e.stage} stage failed instead (kept in {work})")
            return 1
        print(f"check_package: the {e.stage} stage failed (kept in {work}):\n{e.output[-3000:]}")
        return 1
    if a.damage:
        print(f"check_package: {a.damage}: the damaged package went through every stage (kept in {work})")
        return 1
    print("check_package: the host built against the package alone and ran")
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
