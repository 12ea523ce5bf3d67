# ctest's run of the fuzz targets without libFuzzer: builds them natively
# (clang++ or g++, with address and undefined-behaviour checks where the
# compiler has them) and feeds each its committed seeds and every kept
# finding. python3 regress.py BUILD_FOLDER (MELVOX_FUZZ_CXX picks the compiler)
import os, shutil, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from seeds import TARGETS  # noqa: E402

out = sys.argv[1]
compiler = os.environ.get('MELVOX_FUZZ_CXX') or shutil.which('clang++') or shutil.which('g++')
if not compiler:
    sys.exit('no native C++ compiler for the fuzz targets')
env = {k: v for k, v in os.environ.items() if k not in ('CC', 'CXX', 'CMAKE_TOOLCHAIN_FILE', 'LDFLAGS', 'CXXFLAGS')}
subprocess.run(['cmake', '-S', HERE, '-B', out, '-DCMAKE_CXX_COMPILER=' + compiler, '-DMELVOX_FUZZ_LIBFUZZER=OFF'],
               check=True, env=env, stdout=subprocess.DEVNULL)
subprocess.run(['cmake', '--build', out, '-j2'], check=True, env=env, stdout=subprocess.DEVNULL)
failed = []
for target in TARGETS:
    inputs = [d for d in (os.path.join(HERE, 'seeds', target), os.path.join(HERE, 'regressions', target))
              if os.path.isdir(d)]
    r = subprocess.run([os.path.join(out, target + '_fuzz'), *inputs], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, errors='replace')
    if r.returncode != 0:
        # The driver names each input before running it: the last one failed.
        print(r.stdout[-6000:])
        failed.append(target)
    print('%s: %s' % (target, r.stdout.strip().splitlines()[-1] if r.returncode == 0 else 'FAILED'))
sys.exit(1 if failed else 0)
