#!/bin/bash
# Start-up and memory of the timetable window beside a bare Qt window of as many widgets:
# for each, the time from the start of the process until its window is mapped on the X
# server, and the process's peak resident memory (VmHWM) a second after that. Medians of
# the runs, the two started in turn. Not a test: it prints figures.
#   bench/startup.sh build/bench/program build/bench/bench/bare_window [runs] [display]
# Needs Xvfb and xdotool.
set -u
PROGRAM=$(realpath "$1")
BARE=$(realpath "$2")
RUNS=${3:-11}
D=${4:-88}
WORK=$(mktemp -d)
cp -r "$PROGRAM" "$WORK/program"
export DISPLAY=:$D QUORVEL_REGISTRY=$WORK/registry
Xvfb :$D -screen 0 1024x768x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1

# One start: prints "milliseconds kilobytes".
measure() {
    local name=$1 dir=$2
    shift 2
    local start=$(date +%s%N)
    (cd "$dir" && exec "$@") >/dev/null 2>&1 &
    local pid=$!
    local window=
    for _ in $(seq 2000); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.002
    done
    local shown=$(date +%s%N)
    sleep 1
    local rss=$(awk '/VmHWM/ {print $2}' /proc/$pid/status 2>/dev/null)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo $(( (shown - start) / 1000000 )) "${rss:-0}"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$WORK/plandor"
: >"$WORK/bare"
# Interleaved, so a busy machine weighs on both alike.
for _ in $(seq "$RUNS"); do
    for what in plandor bare; do
        if [ $what = plandor ]; then
            measure "^Time-table" "$WORK/program" ./plandor >>"$WORK/$what"
        else
            measure "^Bare window$" "$WORK" "$BARE" >>"$WORK/$what"
        fi
    done
done
kill "$XVFB"
for what in plandor bare; do
    echo "$what: start-up $(cut -d' ' -f1 "$WORK/$what" | median) ms, peak memory $(cut -d' ' -f2 "$WORK/$what" | median) kB"
done
rm -rf "$WORK"
