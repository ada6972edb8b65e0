#!/bin/bash
# Twenty characters typed into the week notes of the real window, on a disk whose syncs
# take 15 ms (strace delays every fsync, fdatasync and syncfs): what the memo shows when typing ends
# (a screenshot) and when the notes file held all of it (the last rename strace saw).
#   bench/slowdisk_typing.sh build/bench/program [display number]
# Needs Xvfb, xdotool, strace and ImageMagick's import. Not a test: it prints figures.
set -u
SOURCE=$(realpath "$1")
D=${2:-87}
WORK=$(mktemp -d)
cp -r "$SOURCE" "$WORK/program"
P=$WORK/program
python3 - "$P" <<'PY'
import datetime, os, sys
p = sys.argv[1]
lines = []
for d in range(5):
    lines.append("800")
    for j in range(12):
        lines += ["Sub%d" % j, "R%d" % d, "T%d" % j]
lines.append("7b")
open(p + "/Anna.dfd", "w", newline="").write("".join(l + "\r\n" for l in lines))
os.makedirs(p + "/Anna", exist_ok=True)
monday = datetime.date.today() - datetime.timedelta(days=datetime.date.today().weekday())
open(p + "/Anna/fratil.dfd", "w", newline="").write("%d\r\n" % ((monday - datetime.date(1970, 1, 1)).days + 1))
PY
export DISPLAY=:$D QUORVEL_REGISTRY=$WORK/registry
Xvfb :$D -screen 0 1024x768x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1
(cd "$P" && exec strace --seccomp-bpf -f -tt -o "$WORK/syncs.log" -e trace=fsync,fdatasync,syncfs,rename \
    -e inject=fsync,fdatasync,syncfs:delay_enter=15000 ./plandor Anna) &
TRACER=$!
WINDOW=
for _ in $(seq 100); do
    WINDOW=$(xdotool search --name "Anna" 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    sleep 0.2
done
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The notes memo sits at the bottom left of the window.
xdotool mousemove $((X + 60)) $((Y + HEIGHT - 60)) click 1
sleep 0.5
START=$(date +%s.%N)
xdotool type --delay 62 "abcdefghijklmnopqrst"
END=$(date +%s.%N)
import -window root "$WORK/typing-ended.png"
sleep 3
LAST=$(grep 'rename(.*\.dfz' "$WORK/syncs.log" | tail -1 | awk '{print $2}')
SAVES=$(grep -c 'rename(.*\.dfz' "$WORK/syncs.log")
SYNCS=$(grep -cE 'fsync\(|syncfs\(' "$WORK/syncs.log")
CHILD=$(ps --ppid "$TRACER" -o pid= | tr -d ' ')
[ -n "$CHILD" ] && kill "$CHILD"
sleep 0.5
kill "$TRACER" "$XVFB" 2>/dev/null
python3 - "$START" "$END" "$LAST" "$SAVES" "$SYNCS" "$P/Anna" <<'PY'
import datetime, glob, sys
start, end, last, saves, syncs, user = sys.argv[1:7]
end = float(end)
t = datetime.datetime.utcfromtimestamp(end)
h, m, s = last.split(":")
last_s = (int(h) - t.hour) * 3600 + (int(m) - t.minute) * 60 + float(s) - (t.second + t.microsecond / 1e6)
notes = "".join(open(f).read().strip() for f in glob.glob(user + "/*.dfz"))
print("typing took %.2f s; notes saved %s times with %s syncs; file complete %.2f s after the last key; file holds %r"
      % (end - float(start), saves, syncs, last_s, notes))
PY
echo "screen when typing ended: $WORK/typing-ended.png"
