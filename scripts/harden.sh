#!/usr/bin/env bash
# Runs the C++ tests and the Python tests against a build instrumented with
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every fuzz target
# of fuzz/ for FUZZ_SECONDS seconds each (20 by default, 0 skips fuzzing).
# Installs what it needs. A sanitizer report, a broken check or a fuzzer crash
# fails the script; a crashing input is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/apt_install.sh
apt_install_missing g++ libgtest-dev python3-dev python3-venv libpugixml-dev liburdfdom-tools \
  clang-16 libclang-rt-16-dev

jobs=${KALDER_JOBS:-2}
fuzz_seconds=${FUZZ_SECONDS:-20}

# The project's virtual environment: cmake, ninja and the tests' Python clients.
[ -x .venv/bin/python ] || python3 -m venv .venv
export PATH="$PWD/.venv/bin:$PATH"
python -m pip install -q --disable-pip-version-check "cmake>=3.26" ninja
python -m pip install -q --disable-pip-version-check -r tests/requirements.txt

# ---- The sanitized build: C++ tests, corpus replays, then the Python tests.
cmake -S . -B build/sanitize -G Ninja -DKALDER_SANITIZE=ON -DKALDER_TESTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$(command -v python)" >/dev/null
ninja -C build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The interpreter is not instrumented: the sanitizer runtime must be loaded
# before it, and the C++ runtime with it so that the runtime's hook on thrown
# exceptions finds its target. The interpreter keeps memory until exit by
# design, so leak reports would only name it.
preload="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)"
(cd tests/python &&
  LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    PYTHONPATH="$PWD/../../build/sanitize/pkg" python -m pytest -q -p no:cacheprovider)

[ "$fuzz_seconds" -gt 0 ] || exit 0

# ---- The fuzz targets, each for a bounded time over its kept corpus.
cmake -S . -B build/fuzz -G Ninja -DKALDER_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$(command -v python)" >/dev/null
ninja -C build/fuzz -j"$jobs" kalder_fuzzers

mkdir -p build/fuzz/artifacts
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  dict=fuzz/dict/$name.dict
  work=build/fuzz/corpus/$name  # what the fuzzer adds; the kept corpus stays as it is
  mkdir -p "$work"
  log=build/fuzz/$name.log
  dict_option=()
  [ -f "$dict" ] && dict_option=(-dict="$dict")
  status=0
  build/fuzz/fuzz/fuzz_"$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$name"- "${dict_option[@]}" \
    "$work" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$name: ${runs:-?} executions in ${fuzz_seconds} s"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$name failed; its input is in build/fuzz/artifacts/" >&2
    exit 1
  fi
done
