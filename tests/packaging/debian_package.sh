#!/bin/sh
# The Debian package of a build, checked as an administrator would meet it:
#   debian_package.sh BUILD_DIR VERSION CONFIG_DIR
# It builds the package with CPack into a directory of its own, checks what
# `dpkg-deb --contents` lists (the executables, the desktop entry and its
# icon, the man pages, the example systemd units, the configuration file and
# nothing outside /usr and the configuration directory), the control fields
# (computed dependencies, the version, the conffile), runs lintian (no
# error), runs --help and --version of every executable from the package
# unpacked with `dpkg-deb -x`, reads the packaged DataSor.ini through
# tamorix-prenos, and installs the build with `cmake --install` under DESTDIR
# twice: an edited DataSor.ini stays.

build=${1:?usage: debian_package.sh BUILD_DIR VERSION CONFIG_DIR}
version=${2:?}
confdir=${3:?}
tools="tamorix tamorix-prenos tamorix-sestava dbftool tamorix-demo"

work=$(mktemp -d /tmp/tamorix-deb.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/tamorix_*.deb 2>/dev/null)
[ -f "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package"; exit 1; }
echo "package: $(basename "$deb")"

# What the package holds.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' >"$work/contents"
expected="$confdir/DataSor.ini
/usr/share/applications/tamorix.desktop
/usr/share/icons/hicolor/scalable/apps/tamorix.svg
/usr/share/doc/tamorix/copyright
/usr/share/doc/tamorix/changelog.gz
/usr/share/doc/tamorix/README.md
/usr/share/doc/tamorix/examples/tamorix-prenos.service
/usr/share/doc/tamorix/examples/tamorix-prenos.timer"
for t in $tools; do expected="$expected
/usr/bin/$t
/usr/share/man/man1/$t.1.gz"; done
echo "$expected" | while read -r path; do
  grep -qx "$path" "$work/contents" || echo "$path"
done >"$work/missing"
[ -s "$work/missing" ] && fail "not in the package: $(cat "$work/missing")"
outside=$(grep -v -e '^/usr' -e "^$confdir" -e '^/etc$' -e '^$' "$work/contents")
[ -n "$outside" ] && fail "outside /usr and $confdir: $outside"

# Control fields: the version of the build, dependencies computed from the
# executables' libraries, the configuration file kept on upgrade.
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb --field "$deb" Version)"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
dpkg-deb --control "$deb" "$work/control"
grep -qx "$confdir/DataSor.ini" "$work/control/conffiles" || fail "not a conffile: $confdir/DataSor.ini"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
  grep -v 'running with root privileges' "$work/lintian"
else
  echo "lintian is not installed: not run (make deps installs it)"
fi

# The unpacked programs answer --help and --version without a display.
dpkg-deb -x "$deb" "$work/root"
for t in $tools; do
  exe="$work/root/usr/bin/$t"
  help=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help) || fail "$t --help: exit code $?"
  case "$help" in "Použití: $t "*) ;; *) fail "$t --help: $help" ;; esac
  v=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version)
  [ "$v" = "$t (Tamorix) $version" ] || fail "$t --version: $v"
  [ -n "$(zcat "$work/root/usr/share/man/man1/$t.1.gz" | grep -A1 '^\.SH JMÉNO' | grep "^$t ")" ] ||
    fail "$t.1: no NAME line"
done
[ -e "$work/--help" ] && fail "a tool wrote --help"

# The packaged DataSor.ini is read as it stands: the transfer gets as far as
# looking for the master tables in its CestaData.
out=$("$work/root/usr/bin/tamorix-prenos" --ini "$work/root$confdir/DataSor.ini" 2>&1)
[ "$out" = "Nejsou dostupné datové soubory na /srv/tamorix/data" ] || fail "packaged DataSor.ini: $out"

# `make install` under a prefix; a second install keeps an edited DataSor.ini.
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
for path in /usr/local/bin/tamorix-prenos /usr/local/share/man/man1/tamorix-prenos.1.gz \
            /usr/local/share/applications/tamorix.desktop "$confdir/DataSor.ini"; do
  [ -f "$work/dest$path" ] || fail "install: no $path"
done
echo "; upraveno" >>"$work/dest$confdir/DataSor.ini"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1 || fail "second install"
tail -1 "$work/dest$confdir/DataSor.ini" | grep -qx "; upraveno" || fail "install overwrote $confdir/DataSor.ini"

[ "$failures" -eq 0 ] || exit 1
echo "package sound: contents, control, lintian, --help/--version, install"
