#!/usr/bin/env bash
# ./setup.sh        installs what is missing, builds, and runs the default example
# ./setup.sh test   the same set-up, then every test, then every test again in a
#                   build with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES="g++ cmake ninja-build pkg-config python3 libgtest-dev qt6-base-dev libgl-dev
          fonts-ipafont-gothic fonts-ipafont-mincho"

install_missing() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

install_missing
build build

case "${1:-run}" in
  test)
    ctest --test-dir build --output-on-failure
    build build-asan -DKIRUNE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    # Qt keeps some allocations for the life of the process; leaks are not
    # what this run looks for.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure
    ;;
  *)
    build/kirune examples/hello.krn
    ;;
esac
