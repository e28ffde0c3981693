#!/usr/bin/env bash
# Measures .ci/run as CI runs it: a fresh clone of REPO at COMMIT, compiled cold (the compiler cache
# off), on the cores given (two by default, the machine CI's budget is counted on), then the whole
# .ci/run. The wall time on those cores is the budget's measure; the processor time (user + system)
# breaks it down: every compile and every test process is timed on its own, so the report gives it
# by build, by label and by test.
#   scripts/ci-measure.sh [REPO [COMMIT]]    (default: this checkout; the HEAD commit of REPO)
# CI_MEASURE_CORES: the cores to run on, as taskset(1) takes them (default 0,1); .ci/run and its
# builds count them with nproc, so they run as many jobs as there are cores. Give cores that nothing
# else uses: cores shared with other work stretch the wall time and inflate the processor time.
# The clone, the logs and report.txt go to $CI_MEASURE_DIR (default /tmp/ci-measure).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
repo=${1:-$here}
commit=${2:-$(git -C "$repo" rev-parse HEAD)}
out=${CI_MEASURE_DIR:-/tmp/ci-measure}
cores=${CI_MEASURE_CORES:-0,1}
rm -rf "$out"
mkdir -p "$out/logs"
clone=$out/clone
git clone -q --no-checkout "$repo" "$clone"
git -C "$clone" checkout -q "$commit"
git -C "$clone" log --oneline -1 > "$out/commit"

# Each compile, and each test process, under time(1): its line names what it made or ran. The
# compiles go through ccache as the build sets them up, with the cache off. The test programs are
# started through CMake's emulator hook, which CTest and the tests' discovery both honour; neither
# changes what is built or run.
cat > "$out/compile-timed" <<'EOF'
#!/bin/bash
made=?; prev=
for a in "$@"; do [ "$prev" = "-o" ] && made=$a; prev=$a; done
exec /usr/bin/time -a -o "$CI_MEASURE_LOGS/compile.$(basename "$PWD").log" -f "%U %S %e $made" ccache "$@"
EOF
cat > "$out/test-timed" <<'EOF'
#!/bin/bash
d=$PWD; while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
exec /usr/bin/time -a -o "$CI_MEASURE_LOGS/test.$(basename "$d").log" -f "%U %S %e %C" "$@"
EOF
chmod +x "$out/compile-timed" "$out/test-timed"
export CI_MEASURE_LOGS=$out/logs CCACHE_DISABLE=1

cd "$clone"
hooks=(-DCCACHE_PROGRAM="$out/compile-timed" -DCMAKE_CROSSCOMPILING_EMULATOR="$out/test-timed")
echo "$cores" > "$out/logs/cores"
/usr/bin/time -f "%U %S %e" -o "$out/logs/configure.time" taskset -c "$cores" bash -c \
  "cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${hooks[*]} && \
   cmake -S . -B build-asan -G Ninja -DFURROW_SANITIZE=ON -DFURROW_BENCH=OFF ${hooks[*]}" > "$out/logs/configure.log" 2>&1
cat /proc/loadavg > "$out/logs/load"
status=0
/usr/bin/time -f "%U %S %e" -o "$out/logs/ci.time" taskset -c "$cores" bash .ci/run > "$out/logs/ci.log" 2>&1 || status=$?
cat /proc/loadavg >> "$out/logs/load"

python3 - "$out" "$status" <<'EOF' | tee "$out/report.txt"
import collections, os, re, sys
out, status = sys.argv[1], sys.argv[2]
logs = os.path.join(out, "logs")
def times(name):
    path = os.path.join(logs, name)
    rows = []
    if os.path.exists(path):
        for line in open(path):
            f = line.split(maxsplit=3)
            if len(f) == 4 and re.match(r"^[0-9.]+$", f[0]):
                rows.append((float(f[0]) + float(f[1]), float(f[2]), f[3].strip()))
    return rows
u, s, wall = map(float, open(os.path.join(logs, "ci.time")).read().split()[-3:])
cu, cs, cwall = map(float, open(os.path.join(logs, "configure.time")).read().split()[-3:])
total = u + s + cu + cs
print(open(os.path.join(out, "commit")).read().strip(), "| exit", status)
cores = open(os.path.join(logs, "cores")).read().strip()
print("load average at start and end:", " / ".join(l.split()[0] for l in open(os.path.join(logs, "load"))))
whole = wall + cwall
print(f"wall {int(whole // 60)} min {int(whole % 60)} s on cores {cores} (the budget: at most 30 min on two cores)")
print(f"total {total / 60:.1f} CPU-minutes (user {(u + cu) / 60:.1f}, sys {(s + cs) / 60:.1f}; the budget: at most 50)")
accounted = cu + cs
for build in ("build", "build-asan"):
    compiles = times(f"compile.{build}.log")
    tests = [t for t in times(f"test.{build}.log") if "--gtest_list_tests" not in t[2]]
    c, t = sum(r[0] for r in compiles), sum(r[0] for r in tests)
    accounted += c + t
    print(f"{build}: {len(compiles)} compiles {c / 60:.1f} CPU-min; {len(tests)} test processes {t / 60:.1f} CPU-min")
    by = collections.Counter()
    for cpu, _, cmd in tests:
        program = os.path.basename(cmd.split()[0])
        label = "e2e" if program.startswith(("e2e_", "drive_")) else "gl" if "_gl_" in program else \
                "audio" if "_audio_" in program else "unit"
        by[label] += cpu
        by[program] += cpu
    print("  tests by label and program (CPU-s):", ", ".join(f"{k} {v:.0f}" for k, v in by.most_common(12)))
    print("  slowest tests (CPU-s, wall-s):")
    for cpu, w, cmd in sorted(tests, reverse=True)[:8]:
        name = re.search(r"--gtest_filter=(\S+)", cmd)
        print(f"    {cpu:6.1f} {w:6.1f}  {name.group(1) if name else os.path.basename(cmd.split()[0])}")
print(f"links, CTest, CMake and the rest: {(total - accounted) / 60:.1f} CPU-min")
EOF
