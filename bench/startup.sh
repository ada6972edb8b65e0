#!/bin/bash
# Start-up and memory of the timetable window beside a bare Qt window of as many widgets:
# for each, the time from the start of the process until its window is mapped on the X
# server, and the process's peak resident memory (VmHWM) a second after that. Medians of
# the runs, the two started in turn. Not a test: it prints figures.
#   bench/startup.sh build/bench/program build/bench/bench/bare_window [runs] [display]
# With COLD=1 each start begins with the programs' files, their libraries, the Qt plugins,
# the fonts and the font caches out of the page cache, as after log-on (only those files
# are evicted, with posix_fadvise: other programs keep theirs).
# Needs Xvfb, xdotool and python3.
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

# The files a start reads besides the data: libraries, Qt plugins, fonts and font caches.
COLD_FILES=$WORK/cold-files
if [ "${COLD:-0}" = 1 ]; then
    {
        for binary in "$PROGRAM/plandor" "$PROGRAM/notivo" "$BARE"; do
            echo "$binary"
            ldd "$binary" | awk '$3 ~ /^\// {print $3}'
        done
        find /usr/lib/x86_64-linux-gnu/qt6/plugins -name '*.so' 2>/dev/null
        fc-list --format '%{file}\n' 2>/dev/null
        find /var/cache/fontconfig "$HOME/.cache/fontconfig" -type f 2>/dev/null
        find "$WORK/program" -type f
    } | sort -u >"$COLD_FILES"
fi
evict() {
    [ "${COLD:-0}" = 1 ] || return 0
    python3 - "$COLD_FILES" <<'PY'
import os, sys
for path in open(sys.argv[1]).read().split("\n"):
    try:
        fd = os.open(os.path.realpath(path), os.O_RDONLY)
    except OSError:
        continue
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
PY
}

# One start: prints "milliseconds kilobytes".
measure() {
    local name=$1 dir=$2
    shift 2
    evict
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
    echo "$what$([ "${COLD:-0}" = 1 ] && echo " (cold)"): start-up $(cut -d' ' -f1 "$WORK/$what" | median) ms, peak memory $(cut -d' ' -f2 "$WORK/$what" | median) kB"
done
rm -rf "$WORK"
