#!/bin/sh
# Measures the local operator server with the whole process: carapp's launch
# (to the settled home screen) and a page of the order list, on a state of
# 1,000 and of 100,000 orders and wallet records; the first and the last
# page of each list as operator_server answers them; and the resident
# memory of operator_server serving that state. Usage, from the top of the repository:
#
#   cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=Release -DCARAPP_BENCH=OFF
#   cmake --build build/perf -j --target carapp operator_server server_fill
#   tools/server-fill/measure.sh [build/perf] [ROUNDS]
#
# Prints one line a measurement: the size, what was run and the median of
# its rounds (wall seconds, CPU seconds of the process, user and system;
# KiB of the peak resident set), then the server's memory per record: the
# growth of its peak between the two states over the records added. On a
# loaded machine the wall times of runs
# this short scatter by tens of milliseconds: take many rounds.
set -eu
build=${1:-build/perf}
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/launch.txt" <<'SCRIPT'
quit
SCRIPT
# Signs in, the way back to 个人中心 (the sign-in screen closes itself after
# two seconds, on the script's manual clock at once).
signin='tap 个人中心
type 请输入您的手机号 = 13800000000
type 请输入密码 = 123456
tap 登    录
wait 2
tap 个人中心'
printf '%s\nquit\n' "$signin" > "$work/signin.txt"
# The same, then 我的订单 (its first page of violation orders) and thirty
# pages more, one `pull up` each.
{
    printf '%s\ntap 我的订单\nsettle\n' "$signin"
    i=0
    while [ $i -lt 30 ]; do echo "pull up"; i=$((i + 1)); done
    echo quit
} > "$work/orders.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

timed() { # data-folder script: "seconds KiB cpu-seconds" of one run
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$build/carapp" --data "$1" --at "2026-12-13 10:00:00" --script "$2" >/dev/null 2>&1
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time"
}

for size in 1000 100000; do
    data="$work/data-$size"
    mkdir -p "$data"
    "$build/server_fill" "$data/sandbox" "$size" "$size"
    # A first run makes the app's own files (keys, area cache), as any later
    # launch finds them.
    timed "$data" "$work/launch.txt" >/dev/null
    for script in launch signin orders; do
        : > "$work/runs"
        i=0
        while [ $i -lt "$rounds" ]; do
            # Each run on a copy of the same folder: signed out, as the first
            # run left it.
            rm -rf "$work/run"
            cp -a "$data" "$work/run"
            sync
            timed "$work/run" "$work/$script.txt" >> "$work/runs"
            i=$((i + 1))
        done
        echo "$size $script seconds $(cut -d' ' -f1 "$work/runs" | median) cpuSeconds $(cut -d' ' -f3 "$work/runs" | median) peakKiB $(cut -d' ' -f2 "$work/runs" | median)"
    done

    # The server on its own: its resident memory once it has served a
    # page of each list, against the records it keeps.
    rm -f "$work/url"
    "$build/operator_server" --port 0 --state "$data/sandbox" > "$work/url" &
    server=$!
    while [ ! -s "$work/url" ]; do sleep 0.1; done
    sleep 0.2
    url=$(cat "$work/url")
    start=$(date +%s.%N)
    for page in 1 2 3 4 5 6 7 8 9 10; do
        curl -s -d "UserID=1&PageNum=$page" "${url}GetTrafficOrderList.ashx" >/dev/null
        curl -s -d "UserID=1&PageNum=$page" "${url}GetWalletList.ashx" >/dev/null
    done
    end=$(date +%s.%N)
    # The first page and the last (the oldest records) of each list, each
    # asked $rounds times: the median of the request's own time, as curl
    # reports it (no process start in it).
    last=$((size / 10))
    for list in GetTrafficOrderList GetWalletList; do
        for page in 1 "$last"; do
            i=0
            : > "$work/pages"
            while [ $i -lt "$rounds" ]; do
                curl -s -o /dev/null -w '%{time_total}\n' -d "UserID=1&PageNum=$page" "${url}$list.ashx" >> "$work/pages"
                i=$((i + 1))
            done
            echo "$size $list page $page seconds $(median < "$work/pages")"
        done
    done
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$server/status")
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$server/status")
    kill "$server"
    wait "$server" 2>/dev/null || true
    records=$((2 * size))
    echo "$size operator_server rssKiB $rss peakKiB $hwm records $records twentyPagesSeconds $(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')"
    echo "$records $hwm" >> "$work/memory"
done
# What a record costs is the growth between the two states: the whole
# process's memory over its records would count the code, the seed and
# SQLite's page cache as records' memory.
awk 'NR == 1 { r = $1; m = $2 } END { printf "operator_server KiBPerRecord %.4f (peak %s KiB at %s records, %s KiB at %s)\n", ($2 - m) / ($1 - r), m, r, $2, $1 }' "$work/memory"
