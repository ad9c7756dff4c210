#!/usr/bin/env bash
# Installs the package (and what its build needs) and runs the example arm.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/apt_install.sh
apt_install_missing g++ python3-dev

python3 -m pip install -q --disable-pip-version-check .
python3 examples/arm.py
