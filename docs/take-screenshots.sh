#!/usr/bin/env bash
# Takes the README's screenshots from a real X server: builds the Qt tests and runs their X
# server run (which starts Xvfb on a display of its own) with a demo backup set in
# /tmp/dorvane. The pictures show the paths of that demo folder, which is removed again
# afterwards. With a window manager installed (openbox, which scripts/setup installs) the
# windows are taken with their frames, as on a desktop; without one, without frames.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup
cmake --preset dev >/dev/null
cmake --build --preset dev --target uiqt_tests

demo=/tmp/dorvane
docs="$PWD/docs"
rm -rf "$demo"
stamp=$(mktemp)
trap 'rm -rf "$demo" "$stamp"' EXIT

manager=""
if command -v openbox >/dev/null; then manager=openbox; fi

DORVAN_SCREENSHOT_DIR="$docs" DORVAN_DEMO_ROOT="$demo" DORVAN_WINDOW_MANAGER="$manager" \
  build/dev/tests/uiqt_tests --gtest_filter='XServer.InteractiveRuns' --gtest_brief=1

for shot in main-window.png differences-window.png differences-window-dark.png options.png \
            main-window-large-font.png; do
  if [ ! "$docs/$shot" -nt "$stamp" ]; then
    echo "docs/$shot was not taken (is Xvfb installed?)" >&2
    exit 1
  fi
  echo "docs/$shot"
done
