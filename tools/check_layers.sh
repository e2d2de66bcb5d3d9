#!/bin/sh
# Proves that the layers' dependencies point down, from the #include lines of
# src/ (or of the source tree given as the argument):
#
#   xbase <- data <- operations <- screens / app / batch
#   (controls and reports may use data; cli is used by the executables)
#
# - xbase, data, operations and cli include nothing of app, screens,
#   controls, reports or batch;
# - xbase includes nothing of data or operations, data nothing of operations;
# - xbase, data, operations and cli include no Qt header and their
#   CMakeLists.txt link no Qt library: they stay plain C++, and their tests
#   run without a display.
#
# Each break is one line naming the file, the line and the include; the exit
# code is then 1.
set -u
if [ $# -gt 0 ]; then root=$1; else cd "$(dirname "$0")/.." && root=src; fi
failures=0

# Prints "file:line:target" for each #include in the files of folder $1
# ("quotes" and <angle brackets> alike; a leading ./ or ../ is dropped, so
# that "../screens/x.h" counts as screens/x.h).
includes() {
  [ -d "$root/$1" ] || return 0
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$root/$1" |
    sed -E -e 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1:\2:\3/' \
      -e 's#:(\./|\.\./)+([^:]*)$#:\2#' | sort -t: -k1,1 -k2,2n
}

# Reports each include of folder $1 whose target matches the extended
# regular expression $2, with the reason $3.
forbid() {
  found=$(includes "$1" | awk -F: -v re="$2" '$3 ~ re')
  [ -n "$found" ] || return 0
  echo "$found" | while IFS=: read -r file line target; do
    echo "$file:$line: includes $target: $3"
  done
  failures=$((failures + $(echo "$found" | wc -l)))
}

upper='^(app|screens|controls|reports|batch)/'
qt='^(Qt[A-Za-z]*/|Qt[A-Z]|Q[A-Z]|q[a-z0-9]*\.h$)'
for layer in xbase data operations cli; do
  forbid "$layer" "$upper" "$layer must not use a layer above it (app, screens, controls, reports, batch)"
  forbid "$layer" "$qt" "$layer is plain C++: no Qt below controls"
  if [ -f "$root/$layer/CMakeLists.txt" ] && grep -n 'Qt[0-9]*::' "$root/$layer/CMakeLists.txt" >/dev/null; then
    grep -n 'Qt[0-9]*::' "$root/$layer/CMakeLists.txt" | while IFS=: read -r line text; do
      echo "$root/$layer/CMakeLists.txt:$line: $text: $layer is plain C++: no Qt below controls"
    done
    failures=$((failures + 1))
  fi
done
forbid xbase '^(data|operations)/' "the storage engine must not use data or operations"
forbid data '^operations/' "data must not use operations"

if [ "$failures" -gt 0 ]; then
  echo "Layering broken: $failures include(s) or link(s) above break the layers; the rules are at the top of tools/check_layers.sh"
  exit 1
fi
echo "Layering holds: no include points up a layer, no Qt below controls"
