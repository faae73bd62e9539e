#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a user's machine
# gets: the program, a manual page groff reads without a warning and that
# names every option of --help, and a valid desktop entry with its icon. With
# --package it also builds the Debian package and checks its fields and files.
#   tools/check_install.sh BUILD_DIR [--package]
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check_install: $*" >&2
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/keylark
manual=$prefix/share/man/man1/keylark.1.gz
entry=$prefix/share/applications/keylark.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/keylark.svg
for f in "$program" "$manual" "$entry" "$icon"; do
  [ -f "$f" ] || fail "${f#"$prefix"/} was not installed"
done
[ -x "$program" ] || fail "bin/keylark is not executable"
version=$("$program" --version | head -n 1)
[ "$version" = "keylark 4.01" ] || fail "the installed program says '$version'"

# The manual: no warning from groff, and every option and variable of --help.
zcat "$manual" >"$work/keylark.1"
groff -man -Tutf8 -ww -z "$work/keylark.1" 2>"$work/groff.err"
[ ! -s "$work/groff.err" ] || fail "groff warns: $(cat "$work/groff.err")"
MANWIDTH=80 man -l "$work/keylark.1" >"$work/manual.txt" 2>/dev/null
grep -q "4.01" "$work/manual.txt" || fail "the manual does not give the version"
help=$("$program" --help)
options=$(grep -oE -- '--[a-z-]+' <<<"$help")
variables=$(awk '/^Environment:/ { e = 1; next } /^$/ { e = 0 } e' <<<"$help" | grep -oE '\b[A-Z][A-Z_]+\b')
for word in $options $variables; do
  grep -qF -- "$word" "$work/manual.txt" || fail "the manual does not mention $word"
done
for section in OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -q "^$section" "$work/manual.txt" || fail "the manual has no $section"
done

# The desktop entry: a terminal program in the Education menu, its icon there.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
grep -qx 'Terminal=true' "$entry" || fail "the entry does not ask for a terminal"
grep -qE '^Categories=(.*;)?Education;' "$entry" || fail "the entry is not in Education"
grep -qx 'Exec=keylark' "$entry" || fail "the entry does not start keylark"
grep -qx 'Icon=keylark' "$entry" || fail "the entry does not name the icon"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$icon" ||
  fail "the icon is not well-formed SVG"

if [ "${2:-}" = "--package" ]; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null) ||
    fail "cpack -G DEB failed"
  deb=$(find "$work/deb" -maxdepth 1 -name 'keylark_4.01-*.deb' | head -n 1)
  [ -n "$deb" ] || fail "cpack made no keylark_4.01-*.deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in libncursesw6 libsodium23 libc6; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  for package in libpulse0 libasound2 libsndfile1 libcups2; do
    grep -q "\b$package\b" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
  done
  files=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/keylark ./usr/share/man/man1/keylark.1.gz ./usr/share/doc/keylark/copyright \
    ./usr/share/doc/keylark/changelog.Debian.gz \
    ./usr/share/applications/keylark.desktop ./usr/share/icons/hicolor/scalable/apps/keylark.svg; do
    grep -qF " $f" <<<"$files" || fail "the package lacks $f"
  done
  # Debian's own judgement of the package, where its checker is installed.
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 ||
      fail "lintian finds errors: $(grep '^E: ' "$work/lintian.txt" || cat "$work/lintian.txt")"
  fi
fi
echo "check_install: all in place"
