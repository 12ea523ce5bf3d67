# The driver behind scripts/fuzz: builds the targets with clang and libFuzzer,
# seeds each corpus, runs each target for its budget (restarting after a
# finding until the budget is spent), keeps the findings and prints figures.
import argparse, concurrent.futures, datetime, glob, hashlib, os, re, shutil, subprocess, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import seeds  # noqa: E402

# Longest input per target: whole small files, not megabytes of noise.
MAX_LEN = {'media': 65536, 'dialog': 4096, 'handover': 2048, 'picture': 16384, 'project': 8192}
KINDS = ('crash', 'leak', 'timeout', 'oom')


def build(out):
    cmake = ['cmake', '-S', HERE, '-B', out, '-DMELVOX_FUZZ_LIBFUZZER=ON', '-DCMAKE_CXX_COMPILER=clang++',
             '-DCMAKE_BUILD_TYPE=RelWithDebInfo']
    subprocess.run(cmake, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', out, '-j4'], check=True, stdout=subprocess.DEVNULL)


def first_error(log):
    """The report's kind and its first frame in this tree's sources."""
    kind = next((l.strip() for l in log.splitlines() if re.search(r'ERROR: |runtime error', l)), '')
    frame = next((m.group(1) for m in re.finditer(r'#\d+ 0x[0-9a-f]+ in (.*(?:melvox|suite|tests)/\S+)', log)), '')
    return ('%s at %s' % (kind, frame) if frame else kind)[:300]


def fuzz(target, args, root):
    exe = os.path.join(args.build, 'fuzz', 'bin', target + '_fuzz')
    corpus = os.path.join(args.build, 'fuzz', 'corpus', target)
    seeded = os.path.join(args.build, 'fuzz', 'seeds', target)
    artifacts = os.path.join(args.build, 'fuzz', 'artifacts', target)
    regressions = os.path.join(root, 'tests', 'fuzz', 'regressions', target)
    for d in (corpus, artifacts):
        os.makedirs(d, exist_ok=True)
    shutil.rmtree(seeded, ignore_errors=True)
    os.makedirs(seeded)
    seeds.TARGETS[target](seeded)
    extra = [d for d in (seeded, os.path.join(HERE, 'seeds', target), regressions) if os.path.isdir(d)]
    figures = {'target': target, 'execs': 0, 'cov': 0, 'ft': 0, 'findings': []}
    deadline = time.monotonic() + args.seconds
    log_path = os.path.join(args.build, 'fuzz', target + '.log')
    with open(log_path, 'w') as log:
        while True:
            left = int(deadline - time.monotonic())
            if left < 1:
                break
            before = set(os.listdir(artifacts))
            cmd = [exe, corpus, *extra, '-max_total_time=%d' % left, '-max_len=%d' % MAX_LEN[target],
                   '-timeout=10', '-rss_limit_mb=2048', '-print_final_stats=1',
                   '-artifact_prefix=' + artifacts + '/']
            r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors='replace')
            log.write(r.stdout)
            # Seeds and regressions are merged in only on the first pass.
            extra = []
            m = re.findall(r'stat::number_of_executed_units: (\d+)', r.stdout)
            figures['execs'] += int(m[-1]) if m else 0
            for cov, ft in re.findall(r'cov: (\d+) ft: (\d+)', r.stdout):
                figures['cov'], figures['ft'] = max(figures['cov'], int(cov)), max(figures['ft'], int(ft))
            found = [f for f in set(os.listdir(artifacts)) - before if f.split('-')[0] in KINDS]
            for name in sorted(found):
                figures['findings'].append((name, first_error(r.stdout)))
            if r.returncode == 0 or not found:
                break  # budget spent (or libFuzzer stopped for a reason of its own: see the log)
            if len(figures['findings']) >= args.max_findings:
                break  # the same fault found again and again: fix it first
    files = glob.glob(os.path.join(corpus, '*'))
    figures['corpus'] = len(files)
    figures['corpus_bytes'] = sum(os.path.getsize(f) for f in files)
    for name, error in figures['findings']:
        os.makedirs(regressions, exist_ok=True)
        shutil.copy(os.path.join(artifacts, name), os.path.join(regressions, name))
    return figures


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--seconds', type=int, default=60)
    p.add_argument('--parallel', type=int, default=4)
    p.add_argument('--max-findings', type=int, default=5, help='per target; a run stops there')
    p.add_argument('targets', nargs='*')
    args = p.parse_args()
    targets = args.targets or list(seeds.TARGETS)
    unknown = [t for t in targets if t not in seeds.TARGETS]
    if unknown:
        sys.exit('fuzz: no such target: %s (targets: %s)' % (' '.join(unknown), ' '.join(seeds.TARGETS)))
    root = os.path.dirname(os.path.dirname(HERE))
    out = os.path.join(args.build, 'fuzz')
    build(os.path.join(out, 'build'))
    os.makedirs(os.path.join(out, 'bin'), exist_ok=True)
    for t in targets:
        shutil.copy(os.path.join(out, 'build', t + '_fuzz'), os.path.join(out, 'bin', t + '_fuzz'))
    print('fuzz: %s, %d s each, %d at once' % (' '.join(targets), args.seconds, args.parallel), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        results = list(pool.map(lambda t: fuzz(t, args, root), targets))
    listing = os.path.join(root, 'tests', 'fuzz', 'regressions', 'findings.tsv')
    today = datetime.date.today().isoformat()
    with open(listing, 'a') as f:
        for r in results:
            for name, error in r['findings']:
                f.write('%s\t%s\t%s\t%s\t%s\n' % (today, r['target'], name.split('-')[0], name, error))
    print('%-9s %12s %8s %10s %6s %8s  %s' % ('target', 'executions', 'corpus', 'bytes', 'edges', 'features',
                                              'findings'))
    for r in results:
        print('%-9s %12d %8d %10d %6d %8d  %d' % (r['target'], r['execs'], r['corpus'], r['corpus_bytes'], r['cov'],
                                                 r['ft'], len(r['findings'])))
        for name, error in r['findings']:
            print('    %s  %s' % (name, error))
    sys.exit(1 if any(r['findings'] for r in results) else 0)


if __name__ == '__main__':
    main()
