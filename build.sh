#!/usr/bin/env bash
# Set-up, build and run for KEYLARK on Debian 12.
#   ./build.sh run   installs what is missing, builds, and starts the trainer
#   ./build.sh test  installs what is missing, builds with sanitizers, runs every test
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# cups brings the scheduler and the text filters the printing test runs a
# private server with; poppler-utils reads back what that server printed.
packages=(build-essential cmake pkg-config libncurses-dev libpulse-dev libasound2-dev libboost-dev
          libsodium-dev libcups2-dev cups cups-client cups-filters poppler-utils
          libgtest-dev libbenchmark-dev libvterm-dev clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
case "${1:-run}" in
  run)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$jobs" >/dev/null
    exec "$root/build/keylark"
    ;;
  test)
    # The benchmarks are built too, so that they keep compiling; they are not run.
    cmake -S . -B build-test -DKEYLARK_TESTS=ON -DKEYLARK_BENCH=ON -DKEYLARK_SANITIZE=ON \
      -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-test -j "$jobs"
    # The fuzz targets are built with clang, so that they keep compiling; the
    # test run replays their corpus, and tools/fuzz.sh fuzzes with them.
    cmake -S . -B build-fuzz -DKEYLARK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_targets
    cd build-test
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
