#!/bin/sh
# Runs a fuzz target once over every file in the given folders (its seeds and
# regression inputs); fails, showing the target's report, when any input
# crashes it or trips a sanitizer.
#   replay.sh TARGET FOLDER...
set -eu
target=$1
shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! find "$@" -type f ! -name '.gitkeep' -print0 | sort -z | xargs -0 -r "$target" >"$report" 2>&1; then
  cat "$report" >&2
  exit 1
fi
