#!/usr/bin/env bash
# Set-up, build and run for KEYLARK on Debian 12.
#   ./build.sh run   installs what is missing, builds, and starts the trainer
#   ./build.sh test  installs what is missing, checks formatting and the scripts, builds with
#                    sanitizers and runs every test, then builds the release with warnings as
#                    errors and runs clang-tidy
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# cups brings the scheduler and the text filters the printing test runs a
# private server with; poppler-utils reads back what that server printed.
# groff-base, man-db and desktop-file-utils check the manual page and the
# desktop entry the install test installs.
packages=(build-essential cmake pkg-config libncurses-dev libpulse-dev libasound2-dev
          libsndfile1-dev libboost-dev libsodium-dev libcups2-dev cups cups-client cups-filters
          poppler-utils groff-base man-db desktop-file-utils
          libgtest-dev libbenchmark-dev libvterm-dev clang libclang-rt-14-dev
          clang-format clang-tidy shellcheck python3)
# The sound tests run a private PulseAudio server and a private PipeWire
# (with its own session bus) and check their recordings. On Debian 12 both
# servers install side by side.
if [ "${1:-run}" = test ]; then
  packages+=(pulseaudio pulseaudio-utils python3-numpy python3-scipy
             pipewire pipewire-pulse wireplumber pipewire-bin dbus-daemon lintian)
fi
# What the script is doing, on stderr, so that a first run of minutes is never
# a silent terminal.
say() { echo "build.sh: $*" >&2; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  say "installing ${#missing[@]} packages: ${missing[*]}"
  $sudo apt-get update -qq
  # One line a package fetched and set up; a failure of apt-get still fails.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" |
    { grep -E '^(Get|Setting up)' >&2 || true; }
fi

jobs=$(nproc 2>/dev/null || echo 2)

# The program as a user runs it: `run` and `test` configure it alike, so that
# after the test command `run` finds it built.
build_release() {
  say "building the program (Release) in build/"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEYLARK_WERROR=ON >/dev/null
  cmake --build build -j "$jobs" --target keylark manual_page
}

# The test command's stages report their wall time and CPU seconds (user +
# system, of the commands they ran), to show where the time goes.
stage_wall=$SECONDS
stage_cpu=0
# Sets cpu to the CPU seconds of the commands run so far (in this shell, not
# a subshell, whose `times` would know none of them).
cpu_now() {
  local f
  f=$(mktemp)
  times >"$f"
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] }
                       printf "%.0f", t }' "$f")
  rm -f "$f"
}
stage() {
  local cpu
  cpu_now
  [ -n "${stage_name:-}" ] &&
    say "$stage_name: $((SECONDS - stage_wall)) s, $((cpu - stage_cpu)) CPU s"
  stage_name=$1 stage_wall=$SECONDS stage_cpu=$cpu
  [ -n "$stage_name" ] && say "$stage_name ..."
  return 0
}

case "${1:-run}" in
  run)
    build_release
    say "starting build/keylark"
    exec "$root/build/keylark"
    ;;
  test)
    # The quick checks first: a slip in formatting fails in seconds, not after the build.
    stage "formatting"
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
    stage "shellcheck"
    shellcheck build.sh .ci/run bench/*.sh tools/*.sh
    stage "sanitized build in build-test/"
    # With clang, which compiles the tests in half the time GCC takes; the
    # program's own build beside them is GCC's, so both compilers' warnings
    # hold. Line tables are all the sanitizers' reports need.
    cmake -S . -B build-test -DCMAKE_CXX_COMPILER=clang++ -DKEYLARK_TESTS=ON -DKEYLARK_BENCH=ON \
      -DKEYLARK_SANITIZE=ON -DKEYLARK_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only >/dev/null
    cmake --build build-test -j "$jobs"
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The tests and the sound checks mostly wait on the clock: the Release
    # build and clang-tidy run beside them on the cores they leave, at the
    # lowest priority, so that no test's timing waits for them.
    (
      renice -n 19 -p "$BASHPID" >/dev/null
      # The program as `run` builds it, with warnings as errors.
      build_release
      # The program's own sources and the fuzz targets (the tests' sources
      # are checked by the build). The commands are GCC's: a warning option
      # clang does not know is no fault.
      say "clang-tidy ..."
      run-clang-tidy -p build-test -j "$jobs" -quiet -extra-arg=-Wno-unknown-warning-option \
        "^(?!.*_test\.cpp$)$root/(src|fuzz)/.*\.cpp$"
    ) >build-test/beside.log 2>&1 &
    beside=$!
    # Should a check fail, what runs beside it stops too.
    kill_tree() {
      local child
      for child in $(pgrep -P "$1"); do kill_tree "$child"; done
      kill "$1" 2>/dev/null || true
    }
    trap '[ -z "${beside:-}" ] || kill_tree "$beside"' EXIT
    # A sound check that exits 2 says the machine was too busy to hand a tone
    # over in time, not that the timing is wrong: try once more. 77 says it
    # could not be tried here.
    once_more_if_busy() {
      local tries=${TRIES:-2} status=2
      while [ "$status" -eq 2 ] && [ "$tries" -gt 0 ]; do
        status=0
        "$@" || status=$?
        tries=$((tries - 1))
      done
      if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        return "$status"
      fi
    }
    stage "the tests (ctest)"
    (cd build-test && ctest --output-on-failure -j "$jobs")
    stage "the sound checks"
    (
      cd build-test
      # The sending path through the audio output into a virtual sound card
      # paced in real time; it checks the timing it receives itself.
      once_more_if_busy ./audio_path --wpm 30
      # The same through a sound server's client library, into a server of
      # its own.
      once_more_if_busy "$root/bench/sound_server.sh" ./sound_device
      # A server that stops for half a second in the middle of a send: every
      # symbol is heard whole in the end.
      STALL=0.5 once_more_if_busy "$root/bench/sound_server.sh" ./sound_device 6
    )
    stage "the Release build and clang-tidy, beside the tests"
    status=0
    wait "$beside" || status=$?
    beside=""
    [ "$status" -eq 0 ] || { cat build-test/beside.log; exit 1; }
    # PipeWire, the sound server of most desktops, on a machine that nothing
    # else keeps busy: with the compilers beside it its own graph split an
    # element in half the runs (a paplay of a rendered file into the same sink
    # does too). It keeps a third try: what the program does wrong, it does
    # every time.
    stage "the PipeWire check"
    (cd build-test && TRIES=3 once_more_if_busy "$root/bench/pipewire_server.sh" ./sound_device)
    stage ""
    say "all checks passed in $SECONDS s"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
