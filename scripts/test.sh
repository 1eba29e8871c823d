#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds Kavindo and runs every test: once as built,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== formatting"
# Every source file stands as clang-format leaves it with the project's .clang-format.
mapfile -t sources < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${sources[@]}"

jobs=$(nproc)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

# Each test program run whole, once in order and once shuffled, several at a time: a test that
# leaves state behind for the next fails here though it passes in a process of its own under ctest.
run_whole() {
  local dir=$1 program name failed=0
  local -a pids=() names=()
  for program in "$dir"/tests/test_*; do
    [[ -f $program && -x $program ]] || continue
    name=$(basename "$program")
    # The on-screen program's libxcb hands strndup buffers without a terminating zero.
    local asan=${ASAN_OPTIONS:-}
    [[ $name == test_onscreen ]] && asan+=:strict_string_checks=0
    (export ASAN_OPTIONS=$asan
      timeout -k 10 600 "$program" && timeout -k 10 600 "$program" --gtest_shuffle) >"$scratch/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "== ${names[$i]} failed run whole:"
      grep -E '^\[  FAILED  \]|Failure|a seed of' "$scratch/${names[$i]}.log" | head -40 || true
      tail -n 20 "$scratch/${names[$i]}.log"
      failed=1
    fi
  done
  return "$failed"
}

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
  run_whole "$dir"
}

echo "== tests"
run_suite build
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# The system libraries (fontconfig, Qt's plugins, libmpv) keep allocations to exit, so leak
# detection stays off; every other fault stops the test.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-sanitize -DKAVINDO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
