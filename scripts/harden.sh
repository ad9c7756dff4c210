#!/usr/bin/env bash
# Runs the C++ tests and the Python tests against a build instrumented with
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every fuzz target
# of fuzz/ for FUZZ_SECONDS seconds each (20 by default, 0 skips fuzzing).
# Installs what it needs. A sanitizer report, a broken check or a fuzzer crash
# fails the script; a crashing input is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt_install.sh
source scripts/project_venv.sh

# clang 16 is the first Debian clang that compiles the project's C++23.
apt_install_missing "${kalder_build_debs[@]}" libgtest-dev liburdfdom-tools clang-16 libclang-rt-16-dev

use_project_venv

stage "Installing the build tools and the tests' Python packages into $kalder_venv/"
venv_pip install -q "${kalder_build_tools[@]}" -r tests/requirements.txt

jobs=${KALDER_JOBS:-2}
fuzz_seconds=${FUZZ_SECONDS:-20}

stage "Building with AddressSanitizer and UndefinedBehaviorSanitizer (in build/sanitize)"
cmake -S . -B build/sanitize -G Ninja -DKALDER_SANITIZE=ON -DKALDER_TESTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$(command -v python)" >/dev/null
ninja -C build/sanitize -j"$jobs"

stage "Running the C++ tests and the fuzz corpora under the sanitizers (ctest)"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

stage "Running the Python tests against the sanitized extension (pytest)"
# The interpreter is not instrumented: the sanitizer runtime must be loaded
# before it, and the C++ runtime with it so that the runtime's hook on thrown
# exceptions finds its target. The interpreter keeps memory until exit by
# design, so leak reports would only name it.
preload="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)"
(cd tests/python &&
  LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    PYTHONPATH="$PWD/../../build/sanitize/pkg" python -m pytest -q -p no:cacheprovider)

[ "$fuzz_seconds" -gt 0 ] || exit 0

stage "Building the fuzz targets with clang 16 (in build/fuzz)"
cmake -S . -B build/fuzz -G Ninja -DKALDER_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE="$(command -v python)" >/dev/null
ninja -C build/fuzz -j"$jobs" kalder_fuzzers

stage "Fuzzing each target for $fuzz_seconds s over its corpus"
mkdir -p build/fuzz/artifacts
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  work=build/fuzz/corpus/$name  # what the fuzzer adds; the kept corpus stays as it is
  mkdir -p "$work"
  dict_option=()
  [ -f "fuzz/dict/$name.dict" ] && dict_option=(-dict="fuzz/dict/$name.dict")
  log=build/fuzz/$name.log
  status=0
  build/fuzz/fuzz/fuzz_"$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$name"- "${dict_option[@]}" \
    "$work" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$name: ${runs:-?} executions in $fuzz_seconds s"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$name failed; its input is in build/fuzz/artifacts/" >&2
    exit 1
  fi
done
