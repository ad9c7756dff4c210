#!/usr/bin/env bash
# Installs what the build needs (Debian packages, then the project's .venv/
# with the build tools), builds and installs kalder there, and runs the
# example arm.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt_install.sh
source scripts/project_venv.sh

apt_install_missing "${kalder_build_debs[@]}"

use_project_venv

stage "Installing the build tools into $kalder_venv/"
venv_pip install "${kalder_build_tools[@]}"

# The same build folder as the tests', so either command reuses the other's build.
build_dir=build/wheel
stage "Building and installing kalder (in $build_dir)"
venv_pip install -v --no-build-isolation --config-settings=build-dir="$build_dir" .

stage "Running examples/arm.py"
python examples/arm.py
