#!/usr/bin/env bash
# ./setup.sh        installs what is missing, builds, and runs the default example
# ./setup.sh test   the same set-up, then every test, then every test again in a
#                   build with AddressSanitizer and UndefinedBehaviorSanitizer,
#                   then a short run of every fuzz target (fuzz/)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES="g++ cmake ninja-build pkg-config python3 libgtest-dev qt6-base-dev libgl-dev
          fonts-ipafont-gothic fonts-ipafont-mincho libonig-dev clang-14 libclang-rt-14-dev llvm-14"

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

# Runs every fuzz target of build DIR for FUZZ_SECONDS (30) on a copy of its
# seed corpus (fuzz/corpus/NAME), with its dictionary (fuzz/NAME.dict) when
# it has one; the repository is left as it is. A crash, a hang, a leak or a
# sanitizer report fails the run; its log and input stay in DIR/fuzz-failures.
fuzz_briefly() {
  local dir=$1 work target name
  local -a extra
  work=$(mktemp -d)
  rm -rf "$dir/fuzz-failures"
  for target in "$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    mkdir -p "$work/$name"
    [ -d "fuzz/corpus/$name" ] && cp fuzz/corpus/"$name"/* "$work/$name/"
    extra=()
    [ -f "fuzz/$name.dict" ] && extra=(-dict="fuzz/$name.dict")
    echo "Fuzzing $name for ${FUZZ_SECONDS:-30} s"
    if ! ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer "$target" "${extra[@]}" \
         -max_total_time="${FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -timeout=10 \
         -artifact_prefix="$work/" "$work/$name" >"$work/$name.log" 2>&1; then
      mkdir -p "$dir/fuzz-failures"
      cp "$work/$name.log" "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* \
        "$dir/fuzz-failures/" 2>/dev/null || true
      tail -n 60 "$work/$name.log"
      echo "fuzz_$name failed; its log and input are in $dir/fuzz-failures" >&2
      rm -rf "$work"
      return 1
    fi
  done
  rm -rf "$work"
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
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DKIRUNE_FUZZ=ON -DKIRUNE_GUI=OFF -DKIRUNE_TESTS=OFF
    fuzz_briefly build-fuzz
    ;;
  *)
    build/kirune examples/hello.krn
    ;;
esac
