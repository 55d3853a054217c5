# cpu.sh -- what the CPU measurements by hand share (show_cpu.sh,
# saver_cpu.sh): a process's CPU time over a stretch of wall time, and the
# minimum and median of a round's ratios. Sourced, never run.
# shellcheck shell=bash

# CPU time of every thread of process $1, in nanoseconds.
cpuNanos() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}

# Percent of one core that process $1 used over the next $2 seconds.
share() {
    local cpu0 cpu1 start end
    cpu0=$(cpuNanos "$1"); start=$(date +%s%N)
    sleep "$2"
    cpu1=$(cpuNanos "$1"); end=$(date +%s%N)
    awk -v a=$((cpu1 - cpu0)) -v w=$((end - start)) 'BEGIN { printf "%.3f\n", 100 * a / w }'
}

# Minimum and median of the arguments.
summary() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "min %.2f  median %.2f", v[1], v[int((NR + 1) / 2)] }'; }
