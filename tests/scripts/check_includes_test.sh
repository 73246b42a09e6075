#!/usr/bin/env bash
# scripts/check-includes over a small tree of layer folders: downward and same-layer includes
# pass, each planted upward include is named with its file and line; a public platform
# header that includes a system header or names a system type is named, and so is a
# private platform header included from outside platform/; the real tree passes.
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

rm "$tree/engine/copier.h" "$tree/support/settings.cpp"
# The private POSIX headers and the sources of platform/ may use the system's own.
printf '#include <unistd.h>\n#include "platform/paths.h"\nint descriptorOf(int fd);\n' \
  >"$tree/platform/beneath_posix.h"
printf '#include "platform/beneath_posix.h"\n#include <sys/stat.h>\nmode_t m;\n' \
  >"$tree/platform/paths_posix.cpp"
# A public header may speak of descriptors and timespec in its comments.
printf '// Held by its descriptor (a timespec, O_PATH).\n#include <string>\n#include <ctime>\n' \
  >"$tree/platform/paths.h"
"$check" "$tree" >"$tree/out" 2>&1 || fail "a clean platform seam is refused: $(cat "$tree/out")"

printf '#pragma once\n#include <sys/types.h>\n#include <string>\n\nclass A {\n    dev_t m_device;\n    int m_fd = -1;\n};\n' \
  >"$tree/platform/append_file.h"
printf '#include "platform/beneath_posix.h"\n' >"$tree/engine/scanner.cpp"
"$check" "$tree" >"$tree/out" 2>&1
status=$?
((status == 1)) || fail "a leaking platform seam gives status $status, not 1"
expected='engine/scanner.cpp:1: includes platform/beneath_posix.h, private to platform/
platform/append_file.h:2: a public platform header includes the system header <sys/types.h>
platform/append_file.h:6: a public platform header names the system type dev_t
platform/append_file.h:7: a public platform header names the system type int m_fd'
[[ $(LC_ALL=C sort "$tree/out") == "$expected" ]] || fail "the report reads:
$(cat "$tree/out")
instead of:
$expected"
rm "$tree/platform/append_file.h" "$tree/engine/scanner.cpp"

"$check" "$source_root" >"$tree/out" 2>&1 || fail "the source tree has upward includes: $(cat "$tree/out")"

if ((failures)); then exit 1; fi
echo "check-includes: 5 cases passed"
