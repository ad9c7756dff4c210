# Sourced by the scripts (after apt_install.sh): the project's virtual
# environment .venv/ at the repository root, made from Debian's own Python
# whatever python3 comes first on PATH, and never the system's site-packages.

kalder_venv=.venv
kalder_base_python=/usr/bin/python3
# What building the package without build isolation needs in the venv.
kalder_build_tools=("scikit-build-core>=0.10" "cmake>=3.26" ninja)

# Creates .venv unless a working one made from Debian's Python is there, then
# puts it first on PATH for the rest of the script.
use_project_venv() {
  if venv_is_usable; then
    stage "Reusing the project's virtual environment $kalder_venv/"
  else
    stage "Creating the project's virtual environment $kalder_venv/ from $kalder_base_python"
    rm -rf "$kalder_venv"
    "$kalder_base_python" -m venv "$kalder_venv"
  fi
  export VIRTUAL_ENV="$PWD/$kalder_venv"
  export PATH="$VIRTUAL_ENV/bin:$PATH"
  # Only the venv decides what Python imports.
  unset PYTHONPATH PYTHONHOME PYTHONUSERBASE
}

venv_is_usable() {
  [ -f "$kalder_venv/pyvenv.cfg" ] || return 1
  # A venv made by another interpreter (say pyenv's) is made anew.
  grep -qx "home = $(dirname "$kalder_base_python")" "$kalder_venv/pyvenv.cfg" || return 1
  grep -qx "include-system-site-packages = false" "$kalder_venv/pyvenv.cfg" || return 1
  "$kalder_venv/bin/python" -m pip --version >/dev/null 2>&1
}

# pip inside the venv; pip's own progress shows, since a first install takes long.
venv_pip() {
  python -m pip --disable-pip-version-check "$@"
}
