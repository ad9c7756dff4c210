#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages, then the
# project's .venv/ with the build tools and tests/requirements.txt), builds
# the package once with its C++ tests, then runs ctest and pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt_install.sh
source scripts/project_venv.sh

apt_install_missing "${kalder_build_debs[@]}" libgtest-dev liburdfdom-tools

use_project_venv

stage "Installing the build tools and the tests' Python packages into $kalder_venv/"
venv_pip install "${kalder_build_tools[@]}" -r tests/requirements.txt

build_dir=build/wheel
stage "Building and installing kalder with its C++ tests (in $build_dir)"
venv_pip install -v --no-build-isolation \
  --config-settings=build-dir="$build_dir" --config-settings=cmake.define.KALDER_TESTS=ON .

stage "Running the C++ tests (ctest)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

stage "Running the Python tests (pytest)"
# From the tests folder, so the installed package is what they import.
cd tests/python && python -m pytest
