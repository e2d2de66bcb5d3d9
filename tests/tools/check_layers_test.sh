#!/bin/sh
# tools/check_layers.sh on a small source tree with one break of each rule
# beside includes that are allowed: each break is named with its file and
# line, nothing else is, and the exit code is 1.
set -u
checker=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/xbase/cdx" "$tree/data" "$tree/operations" "$tree/cli" "$tree/controls"
printf '#include "xbase/cdx/node_layout.h"\n#include "../../data/table_layouts.h"\n' >"$tree/xbase/cdx/a.cpp"
printf '#include <string>\n  #  include "screens/card_editor.h"\n#include <QString>\n' >"$tree/data/b.h"
printf '#include <QtCore/QObject>\n#include "data/data_module.h"\n#include "quiet_ui.h"\n' >"$tree/operations/c.cpp"
printf '#include <qglobal.h>\n' >"$tree/cli/d.cpp"
printf '#include <QWidget>\n#include "data/ui.h"\n' >"$tree/controls/e.cpp"
printf 'target_link_libraries(data PUBLIC xbase Qt6::Core)\n' >"$tree/data/CMakeLists.txt"

out=$(sh "$checker" "$tree")
code=$?
expected="$tree/data/b.h:2: includes screens/card_editor.h: data must not use a layer above it (app, screens, controls, reports, batch)
$tree/data/b.h:3: includes QString: data is plain C++: no Qt below controls
$tree/data/CMakeLists.txt:1: target_link_libraries(data PUBLIC xbase Qt6::Core): data is plain C++: no Qt below controls
$tree/operations/c.cpp:1: includes QtCore/QObject: operations is plain C++: no Qt below controls
$tree/cli/d.cpp:1: includes qglobal.h: cli is plain C++: no Qt below controls
$tree/xbase/cdx/a.cpp:2: includes data/table_layouts.h: the storage engine must not use data or operations
Layering broken: 6 include(s) or link(s) above break the layers; the rules are at the top of tools/check_layers.sh"
if [ "$code" -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "exit code $code (expected 1); output:"
  echo "$out"
  echo "expected:"
  echo "$expected"
  exit 1
fi
