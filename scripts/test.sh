#!/usr/bin/env bash
# Runs the whole test suite (build first with ./scripts/setup.sh).
# Extra arguments go to ctest, e.g. ./scripts/test.sh -L unit or -R '^app\.'.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [ ! -f build/CTestTestfile.cmake ]; then
    echo "No build found: run ./scripts/setup.sh first." >&2
    exit 1
fi
# Pick up anything changed since the last build.
cmake --build build --parallel "$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
