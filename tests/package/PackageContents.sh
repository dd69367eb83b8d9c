#!/usr/bin/env bash
# Builds the Debian package of a built tree into a folder of its own and checks it: the
# file name, the control fields, the files it installs, the manual pages, and the desktop
# entry and metainfo with their validators (each check skipped, with a note, when its tool
# is missing). Only cpack runs: the programs must already be built.
#
# PackageContents.sh BUILD_FOLDER WORK_FOLDER VERSION PROGRAM...
# Exits 77 (ctest's skip) when the machine cannot make Debian packages.
set -euo pipefail

readonly SkipStatus=77
build=$1
work=$2
version=$3
shift 3
programs=()
for program in "$@"; do
  [ -n "$program" ] && programs+=("$program")
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian package dpkg-dev), so no package can be made." >&2
    exit "$SkipStatus"
  fi
done

rm -rf "$work"
mkdir -p "$work"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi

package="$work/tavrox_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$package" ]; then
  echo "FAIL: cpack did not write $package; it wrote:" >&2
  ls "$work" >&2
  exit 1
fi

# Control fields.
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = tavrox ] || fail "Package is '$(field Package)', not tavrox"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
for name in Maintainer Description Section Homepage; do
  [ -n "$(field "$name")" ] || fail "the control field $name is empty"
done
depends=$(field Depends)
# The window's Qt library shows that the dependencies were read off the programs.
[[ "$depends" == *libc6* && "$depends" == *libqt6widgets6* && "$depends" == *libqt6multimedia6* ]] ||
  fail "Depends does not name libc6, libqt6widgets6 and libqt6multimedia6 (the Play window's sound): '$depends'"

# Files.
contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
expected=(
  ./usr/share/applications/tavrox.desktop
  ./usr/share/metainfo/org.tavrox.tavrox.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/tavrox.svg
  ./usr/share/doc/tavrox/copyright
  ./usr/bin/tavrox-runner
)
for size in 16 32 48 128; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tavrox.png")
done
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
# Nothing of the build (libraries, headers, tests) may come along.
stray=$(grep -v -e '/$' -e '^\./usr/bin/' -e '^\./usr/share/' <<<"$contents" || true)
[ -z "$stray" ] || fail "the package holds files outside usr/bin and usr/share: $stray"

root="$work/root"
dpkg-deb -x "$package" "$root"
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done

# Configured files: every placeholder filled in, the release the package's version.
metainfo="$root/usr/share/metainfo/org.tavrox.tavrox.metainfo.xml"
pages=("$root"/usr/share/man/man1/*.1.gz)
if grep -l '@[A-Za-z_]*@' "$metainfo" || zgrep -l '@[A-Za-z_]*@' "${pages[@]}"; then
  fail "a file above holds a placeholder that was not filled in"
fi
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
for program in "${programs[@]}"; do
  grep -qxF "    <binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
done

if command -v groff >/dev/null; then
  for page in "${pages[@]}"; do
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about ${page#"$root"}: $warnings"
  done
else
  echo "NOTE: groff is not installed: the manual pages are not checked." >&2
fi

# Validators.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/tavrox.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
else
  echo "NOTE: desktop-file-validate (Debian package desktop-file-utils) is not installed: the desktop entry is not validated." >&2
fi
if command -v appstreamcli >/dev/null; then
  # The whole installed tree, so the desktop entry the metainfo launches is checked too;
  # a warning fails as an error does.
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the metainfo"
else
  echo "NOTE: appstreamcli (Debian package appstream) is not installed: the metainfo is not validated." >&2
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) of $package failed" >&2
  exit 1
fi
echo "$package holds: ${expected[*]}"
