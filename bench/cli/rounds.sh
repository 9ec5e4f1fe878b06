# Sourced by the benchmark scripts beside it: timing commands in rounds. Needs $work, a scratch
# folder the script removes at its end, and /usr/bin/time (Debian package time).

# Runs a command once; appends its seconds to $work/<name>.s and its peak KiB to $work/<name>.kib.
run() {
    local name=$1
    shift
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$work/$name.s"
    cat "$work/peak" >>"$work/$name.kib"
}

# The median and the largest of the values in a file of one value a line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
most() { sort -n "$1" | tail -n1; }

# report NAME LABEL WIDTH: the median time of NAME's runs as a ratio to $floor (seconds) and its
# peak memory as a ratio to $bytes, the size of the file worked on, behind LABEL padded to WIDTH.
report() {
    local name=$1 label=$2 width=$3
    local seconds kib
    seconds=$(median "$work/$name.s")
    kib=$(most "$work/$name.kib")
    awk -v l="$label" -v w="$width" -v s="$seconds" -v f="$floor" -v k="$kib" -v b="$bytes" '
        BEGIN { printf "%-" w "s %8.3f s %6.2fx copy %10d KiB %6.2fx file\n", l, s, s / f, k,
                       k * 1024 / b }'
}
