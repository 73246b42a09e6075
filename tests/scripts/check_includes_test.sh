#!/usr/bin/env bash
# scripts/check-includes over a small tree of layer folders: downward and same-layer includes
# pass, each planted upward include is named with its file and line, and the real tree passes.
set -uo pipefail
check=$1
source_root=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir -p "$tree"/{platform,support,engine,ports,setfile,commands,ui/qt,app}
printf '#include "platform/paths.h"\n#include "support/settings.h"\n#include <vector>\n' \
  >"$tree/engine/scanner.h"
printf '#include "engine/scanner.h"\n#include "ports/window_port.h"\n' >"$tree/ports/console_port.h"
printf '#include "ui/qt/main_window.h"\n#include "ui/list_editing.h"\n' >"$tree/ui/qt/window.cpp"
"$check" "$tree" >"$tree/out" 2>&1 || fail "a tree of downward includes is refused: $(cat "$tree/out")"

printf '#pragma once\n\n#include "ports/window_port.h"\n' >"$tree/engine/copier.h"
printf '#include "ui/qt/main_window.h"\n' >"$tree/support/settings.cpp"
printf '#include "ui/list_editing.h"\n' >"$tree/ui/qt/window.h"
"$check" "$tree" >"$tree/out" 2>&1
status=$?
((status == 1)) || fail "upward includes give status $status, not 1"
expected='engine/copier.h:3: engine includes ports/window_port.h of ports, a layer above it
support/settings.cpp:1: support includes ui/qt/main_window.h of ui/qt, a layer above it'
[[ $(LC_ALL=C sort "$tree/out") == "$expected" ]] || fail "the report reads:
$(cat "$tree/out")
instead of:
$expected"

"$check" "$source_root" >"$tree/out" 2>&1 || fail "the source tree has upward includes: $(cat "$tree/out")"

if ((failures)); then exit 1; fi
echo "check-includes: 3 cases passed"
