#!/usr/bin/env bash
# Installs what the build and the tests need, builds the package once (with
# the C++ tests), then runs the C++ tests (ctest) and the Python tests (pytest).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/apt_install.sh
apt_install_missing g++ libgtest-dev python3-dev libpugixml-dev liburdfdom-tools

python3 -m pip install -q --disable-pip-version-check "scikit-build-core>=0.10" "cmake>=3.26" ninja
python3 -m pip install -q --disable-pip-version-check -r tests/requirements.txt

build_dir=build/wheel
python3 -m pip install -q --disable-pip-version-check --no-build-isolation \
  -Cbuild-dir="$build_dir" -Ccmake.define.KALDER_TESTS=ON .

ctest --test-dir "$build_dir" --output-on-failure -j2
# Run from the tests folder so that the installed package, not ./python, is imported.
(cd tests/python && python3 -m pytest -q)
