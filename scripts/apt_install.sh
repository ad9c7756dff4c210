# Sourced by the scripts: the Debian packages that building kalder needs, and
# the installer of Debian packages that are not installed yet.

# What building the package needs on a plain Debian 12: Debian's Python with
# its venv module and headers, and a C++23 compiler. CMake and Ninja come from
# PyPI into the project's venv (Debian 12's CMake is older than the build asks).
kalder_build_debs=(python3 python3-venv python3-dev g++ libpugixml-dev)

# Prints one line that says what the script is doing now.
stage() {
  printf '\n==> %s\n' "$*"
}

apt_install_missing() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    stage "No Debian package manager here: make sure these are installed: $*"
    return
  fi
  local missing=() p
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    stage "Debian packages already installed: $*"
    return
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || {
      echo "error: not root and no sudo: install these Debian packages first: ${missing[*]}" >&2
      return 1
    }
    sudo=(sudo)
  fi
  stage "Installing Debian packages: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
