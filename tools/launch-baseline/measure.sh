#!/bin/sh
# Times carapp's launch as a whole process, run against run, and checks what
# ten launches leave in one data folder. carapp runs `show` and exits: its
# launch up to the first command, the home screen settled and printed and
# the area list written to its cache. Usage, from the top of the repository:
#
#   cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=Release -DCARAPP_BENCH=OFF
#   cmake --build build/perf -j --target carapp operator_server launch_baseline
#   tools/launch-baseline/measure.sh [build/perf] [ROUNDS]
#
# The pairs, each run alternating with its baseline, every run on a folder of
# its own: a fresh one (cold) or a copy of one a first run filled (warm: the
# areas, the banner's picture, the local server's state kept):
#   server       carapp --server against a bare client doing the same work
#                (launch_baseline, beside this script), both against one
#                operator_server: cold and warm, goal 2;
#   nationwide   the same, cold, against an operator_server whose area list
#                is a nationwide one of 3,500 areas: goal 2;
#   default      carapp with no --server (it starts its own operator server
#                in-process, the road users take first) against carapp
#                --server: warm, goal 1.5.
# Each prints the median over the rounds of each side's wall and CPU
# seconds, and the medians of the ratios taken run by run, against the goal,
# with "ok" or "OVER". A run that fails, or that leaves the area cache
# without the server's areas, measures nothing: the script says which and
# the pair fails. Then ten launches with no --server on one data folder:
# the size of its caches (Caches/ and the area cache) after each, which
# must not grow after the second. The exit status is 1 when anything is over
# its goal, grew or could not be measured.
#
# A loaded machine scatters these short runs: take many rounds (the default
# is 21). CARAPP=path/to/carapp times another build of carapp against the
# same baselines (an earlier one, say).
set -eu
build=${1:-build/perf}
rounds=${2:-21}
carapp=${CARAPP:-$build/carapp}
failed=0
work=$(mktemp -d)
servers=
trap 'for pid in $servers; do kill "$pid" 2>/dev/null; done; rm -rf "$work"' EXIT

# An operator_server on a free port, seeded from the scenario folder $1: its
# API address goes to the file $2.
serve() {
    "$build/operator_server" --port 0 --scenario "$1" > "$2" &
    servers="$servers $!"
    while [ ! -s "$2" ]; do sleep 0.1; done
}

# The operator server's own seed, and the same with a nationwide list of
# 3,500 areas: the real list's rows again under new ids and city names, as
# the counties of a province extend its cities.
cp -R resources/server "$work/seed-nationwide"
python3 - "$work/seed-nationwide/areas.json" <<'PY'
import json, sys
path = sys.argv[1]
real = json.load(open(path, encoding="utf-8"))
areas = []
while len(areas) < 3500:
    area = dict(real[len(areas) % len(real)])
    copy = len(areas) // len(real)
    area["id"] = str(len(areas) + 1)
    if copy:
        area["city"] = f"{area['city']}{copy}"
    areas.append(area)
json.dump(areas, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
serve resources/server "$work/url"
serve "$work/seed-nationwide" "$work/url-nationwide"
url=$(cat "$work/url")
url_nationwide=$(cat "$work/url-nationwide")
areas=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1], encoding="utf-8"))))' resources/server/areas.json)
echo show > "$work/script.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of side $1 on the data folder $2, with the server at $3:
# "wall-seconds cpu-seconds areas-cached", the times to the microsecond (the
# child's own accounting; /usr/bin/time rounds to hundredths, a quarter of a
# launch). A run that fails prints "failed" and what it said.
run() {
    case $1 in
    carapp) set -- "$2" "$carapp" --server "$3" --data "$2" --script "$work/script.txt" ;;
    default) set -- "$2" "$carapp" --data "$2" --script "$work/script.txt" ;;
    bare) set -- "$2" "$build/launch_baseline" "$3" "$2" ;;
    esac
    python3 - "$@" <<'PY'
import os, sqlite3, subprocess, sys, time
folder, command = sys.argv[1], sys.argv[2:]
with open(os.devnull, "wb") as null:
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=null, stderr=subprocess.PIPE)
    said = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
if status != 0:
    print(f"failed with status {os.waitstatus_to_exitcode(status)}: {said.decode(errors='replace').strip()[:300]}")
    sys.exit()
cached = 0
try:
    db = sqlite3.connect(f"file:{folder}/Documents/message.sqlite?mode=ro", uri=True)
    cached = db.execute("SELECT count(*) FROM messagelist").fetchone()[0]
    db.close()
except sqlite3.Error:
    pass
print(f"{wall:.4f} {usage.ru_utime + usage.ru_stime:.4f} {cached}")
PY
}

# pair NAME KIND SIDE SERVER BASELINE-SIDE BASELINE-SERVER AREAS GOAL: the
# rounds of one pair, each side run on a fresh or warm folder of its own.
pair() {
    name=$1 kind=$2 side=$3 side_url=$4 base=$5 base_url=$6 expected=$7 goal=$8
    if [ "$kind" = warm ]; then
        for who in side base; do
            eval "who_side=\$$who who_url=\$${who}_url"
            rm -rf "$work/warm-$who"
            mkdir "$work/warm-$who"
            run "$who_side" "$work/warm-$who" "$who_url" > /dev/null
        done
    fi
    : > "$work/runs"
    i=0
    while [ $i -lt "$rounds" ]; do
        line=
        for who in side base; do
            eval "who_side=\$$who who_url=\$${who}_url"
            rm -rf "$work/run"
            if [ "$kind" = warm ]; then cp -a "$work/warm-$who" "$work/run"; else mkdir "$work/run"; fi
            sync
            result=$(run "$who_side" "$work/run" "$who_url")
            case $result in
            failed*)
                echo "cannot measure $name $kind: $who_side $result"
                failed=$((failed + 1))
                return ;;
            esac
            set -- $result
            if [ "$3" -ne "$expected" ]; then
                echo "cannot measure $name $kind: $who_side cached $3 areas, not $expected"
                failed=$((failed + 1))
                return
            fi
            line="$line $1 $2"
        done
        echo "$line" >> "$work/runs"
        i=$((i + 1))
    done
    # Columns: measured wall, measured cpu, baseline wall, baseline cpu.
    awk '{ print $1 / $3, $2 / $4 }' "$work/runs" > "$work/ratios"
    wall=$(cut -d' ' -f1 "$work/ratios" | median)
    cpu=$(cut -d' ' -f2 "$work/ratios" | median)
    verdict=$(echo "$wall $cpu $goal" | awk '{ print ($1 <= $3 && $2 <= $3) ? "ok" : "OVER" }')
    printf '%-10s %-4s %-7s wall %5s cpu %5s ms   %-7s wall %5s cpu %5s ms   ratio wall %.2f cpu %.2f   goal %s %s\n' \
        "$name" "$kind" "$side" "$(awk '{ printf "%.1f\n", $1 * 1000 }' "$work/runs" | median)" \
        "$(awk '{ printf "%.1f\n", $2 * 1000 }' "$work/runs" | median)" "$base" \
        "$(awk '{ printf "%.1f\n", $3 * 1000 }' "$work/runs" | median)" \
        "$(awk '{ printf "%.1f\n", $4 * 1000 }' "$work/runs" | median)" "$wall" "$cpu" "$goal" "$verdict"
    [ "$verdict" = ok ] || failed=$((failed + 1))
}

pair server cold carapp "$url" bare "$url" "$areas" 2
pair server warm carapp "$url" bare "$url" "$areas" 2
pair nationwide cold carapp "$url_nationwide" bare "$url_nationwide" 3500 2
pair default warm default "" carapp "$url" "$areas" 1.5

# Ten launches on one data folder: what its caches hold after each, in bytes.
mkdir "$work/ten"
sizes=
i=0
while [ $i -lt 10 ]; do
    result=$(run default "$work/ten" "")
    case $result in
    failed*)
        echo "cannot measure ten launches: launch $((i + 1)) $result"
        failed=$((failed + 1))
        break ;;
    esac
    size=$(find "$work/ten/Caches" "$work/ten/Documents/message.sqlite" -type f -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }')
    sizes="$sizes $size"
    i=$((i + 1))
done
verdict=$(echo "$sizes" | awk '{ for (i = 3; i <= NF; ++i) if ($i > $2) { print "GROWS"; exit } print (NF == 10 ? "ok" : "CANNOT") }')
echo "ten launches on one data folder, its caches after each (bytes):$sizes $verdict"
[ "$verdict" = ok ] || failed=$((failed + 1))
[ "$failed" -eq 0 ]
