#!/bin/sh
# Times carapp's launch as a whole process against a bare client doing the
# same work (launch_baseline, beside this script): both against one
# operator_server started here, each run on a fresh data folder (cold) and
# on a folder a first run filled (warm: the areas and the banner's picture
# kept), the two programs alternating. carapp runs `show` and exits: its
# launch up to the first command, the home screen settled and printed and
# the area list written to its cache. Usage, from the top of the repository:
#
#   cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=Release -DCARAPP_BENCH=OFF
#   cmake --build build/perf -j --target carapp operator_server launch_baseline
#   tools/launch-baseline/measure.sh [build/perf] [ROUNDS]
#
# Prints, for cold and warm, the median over the rounds of each program's
# wall and CPU seconds, and the median of the ratios carapp / bare client
# taken run by run, against the goal (GOAL, 1.5 unless set) with "ok" or
# "OVER"; the exit status is 1 when a ratio is over it. Runs this short scatter on a loaded machine: take many
# rounds (the default is 21). CARAPP=path/to/carapp times another build of
# carapp against the same bare client and server (an earlier one, say).
set -eu
build=${1:-build/perf}
rounds=${2:-21}
carapp=${CARAPP:-$build/carapp}
goal=${GOAL:-1.5}
over=0
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

"$build/operator_server" --port 0 > "$work/url" &
server=$!
while [ ! -s "$work/url" ]; do sleep 0.1; done
url=$(cat "$work/url")
echo show > "$work/script.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of a command: "wall-seconds cpu-seconds", to the microsecond (the
# child's own accounting; /usr/bin/time rounds to hundredths, a quarter of a
# launch).
timed() {
    python3 - "$@" <<'PY'
import os, subprocess, sys, time
with open(os.devnull, "wb") as null:
    start = time.monotonic()
    child = subprocess.Popen(sys.argv[1:], stdout=null, stderr=null)
    _, _, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
print(f"{wall:.4f} {usage.ru_utime + usage.ru_stime:.4f}")
PY
}

app() { timed "$carapp" --server "$url" --data "$1" --script "$work/script.txt"; }
bare() { timed "$build/launch_baseline" "$url" "$1"; }

# The warm folders, as a first run of each leaves them.
mkdir -p "$work/app-warm" "$work/bare-warm"
app "$work/app-warm" >/dev/null
bare "$work/bare-warm" >/dev/null

for kind in cold warm; do
    : > "$work/runs"
    i=0
    while [ $i -lt "$rounds" ]; do
        for side in app bare; do
            rm -rf "$work/run"
            if [ $kind = warm ]; then cp -a "$work/$side-warm" "$work/run"; else mkdir "$work/run"; fi
            sync
            $side "$work/run" > "$work/$side.time"
        done
        echo "$(cat "$work/app.time") $(cat "$work/bare.time")" >> "$work/runs"
        i=$((i + 1))
    done
    # Columns: app wall, app cpu, bare wall, bare cpu.
    awk '{ print $1 / $3, $2 / $4 }' "$work/runs" > "$work/ratios"
    wall=$(cut -d' ' -f1 "$work/ratios" | median)
    cpu=$(cut -d' ' -f2 "$work/ratios" | median)
    verdict=$(echo "$wall $cpu $goal" | awk '{ print ($1 <= $3 && $2 <= $3) ? "ok" : "OVER" }')
    echo "$kind carapp wall $(cut -d' ' -f1 "$work/runs" | median) cpu $(cut -d' ' -f2 "$work/runs" | median)" \
        "bare wall $(cut -d' ' -f3 "$work/runs" | median) cpu $(cut -d' ' -f4 "$work/runs" | median)" \
        "ratio wall $wall cpu $cpu goal $goal $verdict"
    [ "$verdict" = ok ] || over=$((over + 1))
done
[ "$over" -eq 0 ]
