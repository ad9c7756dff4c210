#!/usr/bin/env bash
# Installs what the build and the tests need, builds the package once (with
# the C++ tests), then runs the C++ tests (ctest) and the Python tests (pytest).
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(g++ cmake ninja-build libgtest-dev libpugixml-dev python3-dev)
missing=()
for p in "${apt_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

python3 -m pip install -q --disable-pip-version-check "scikit-build-core>=0.10" pytest

build_dir=build/wheel
python3 -m pip install -q --disable-pip-version-check --no-build-isolation \
  -Cbuild-dir="$build_dir" -Ccmake.define.KALDER_TESTS=ON .

ctest --test-dir "$build_dir" --output-on-failure -j2
# Run from the tests folder so that the installed package, not ./python, is imported.
(cd tests/python && python3 -m pytest -q)
