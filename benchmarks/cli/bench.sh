#!/usr/bin/env bash
# Times varnolt-cli against its speed goals:
#   - check of a file of 1,000,000 numbers takes at most 3 times as long
#     as read-all, a plain program that only reads every byte of that file;
#   - check --column of a spreadsheet's CSV export of the same numbers, a
#     row number and a quoted name before each, takes at most 2 times as
#     long as check of the plain file;
#   - generate --count 1000000 writes into a pipe in under 0.2 s;
#   - find and mask of that CSV take at most 3 times as long as read-all
#     of it, and pseudonymize replaces at least 500,000 numbers a second.
# Builds nothing: give it the two programs as the build made them, e.g.
#   benchmarks/cli/bench.sh build/bench/cli/varnolt-cli build/bench/benchmarks/cli/read-all
# or simply run scripts/bench, which builds them first.
# Each figure is the median of RUNS runs (default 9), the programs taking
# turns so that a busy moment on the machine hurts them alike.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 VARNOLT_CLI READ_ALL [RUNS]" >&2
    exit 2
fi
cli=$1
reader=$2
runs=${3:-9}
for program in "$cli" "$reader"; do
    if [ ! -x "$program" ] || [ -d "$program" ]; then
        echo "$0: '$program' is not a program" >&2
        exit 2
    fi
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: RUNS must be a whole number from 1 up, not '$runs'" >&2
    exit 2
fi

if [ -z "${EPOCHREALTIME:-}" ]; then
    echo "$0: needs bash 5 or later for its clock" >&2
    exit 2
fi

count=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
numbers=$work/numbers.txt
"$cli" generate --count "$count" --seed 1 >"$numbers"
table=$work/numbers.csv
awk 'BEGIN { print "row,name,id" } { printf "%d,\"Lin, Mei\",%s\r\n", NR, $0 }' "$numbers" >"$table"

key=$work/key
"$cli" keygen "$key"

# Sets elapsed to the microseconds the command given took. The clock is
# the shell's own: starting a program to read it would add its start-up to
# every figure.
elapsed=0
measure() {
    local start=${EPOCHREALTIME//[!0-9]/}
    "$@" >/dev/null
    local end=${EPOCHREALTIME//[!0-9]/}
    elapsed=$((10#$end - 10#$start))
}

generate_into_pipe() {
    "$cli" generate --count "$count" | cat
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

milliseconds() {
    awk -v us="$1" 'BEGIN { printf "%8.1f ms", us / 1000 }'
}

# Warm the page cache and the programs once before timing.
"$reader" "$numbers" >/dev/null
"$cli" check "$numbers" >/dev/null

check_times=()
column_times=()
reader_times=()
generate_times=()
table_reader_times=()
find_times=()
mask_times=()
pseudonymize_times=()
for ((run = 0; run < runs; run++)); do
    measure "$reader" "$numbers"
    reader_times+=("$elapsed")
    measure "$cli" check "$numbers"
    check_times+=("$elapsed")
    measure "$cli" check --column id "$table"
    column_times+=("$elapsed")
    measure generate_into_pipe
    generate_times+=("$elapsed")
    measure "$reader" "$table"
    table_reader_times+=("$elapsed")
    measure "$cli" find "$table"
    find_times+=("$elapsed")
    measure "$cli" mask "$table"
    mask_times+=("$elapsed")
    measure "$cli" pseudonymize --key "$key" "$table"
    pseudonymize_times+=("$elapsed")
done

reader_us=$(median "${reader_times[@]}")
check_us=$(median "${check_times[@]}")
column_us=$(median "${column_times[@]}")
generate_us=$(median "${generate_times[@]}")
table_reader_us=$(median "${table_reader_times[@]}")
find_us=$(median "${find_times[@]}")
mask_us=$(median "${mask_times[@]}")
pseudonymize_us=$(median "${pseudonymize_times[@]}")
find_ratio=$(awk -v c="$find_us" -v r="$table_reader_us" 'BEGIN { printf "%.2f", c / r }')
mask_ratio=$(awk -v c="$mask_us" -v r="$table_reader_us" 'BEGIN { printf "%.2f", c / r }')
per_second=$(awk -v n="$count" -v us="$pseudonymize_us" 'BEGIN { printf "%.0f", n / (us / 1000000) }')
ratio=$(awk -v c="$check_us" -v r="$reader_us" 'BEGIN { printf "%.2f", c / r }')
column_ratio=$(awk -v c="$column_us" -v r="$check_us" 'BEGIN { printf "%.2f", c / r }')
verdict() { if [ "$1" = 1 ]; then echo "met"; else echo "MISSED"; fi; }
check_met=$(awk -v x="$ratio" 'BEGIN { print (x <= 3) }')
column_met=$(awk -v x="$column_ratio" 'BEGIN { print (x <= 2) }')
generate_met=$(awk -v us="$generate_us" 'BEGIN { print (us < 200000) }')
find_met=$(awk -v x="$find_ratio" 'BEGIN { print (x <= 3) }')
mask_met=$(awk -v x="$mask_ratio" 'BEGIN { print (x <= 3) }')
pseudonymize_met=$(awk -v x="$per_second" 'BEGIN { print (x >= 500000) }')

row() { printf '  %-44s %s  %-18s %s\n' "$1" "$(milliseconds "$2")" "$3" "$4" | sed 's/ *$//'; }
echo "varnolt-cli speed: $count numbers ($(wc -c <"$numbers") bytes), median of $runs runs"
row "read-all (reads every byte)" "$reader_us" "" ""
row "check" "$check_us" "${ratio}x read-all" "goal at most 3x: $(verdict "$check_met")"
row "check --column id (CSV, $(wc -c <"$table") bytes)" "$column_us" "${column_ratio}x check" "goal at most 2x: $(verdict "$column_met")"
row "generate --count $count | cat" "$generate_us" "" "goal under 200 ms: $(verdict "$generate_met")"
row "read-all of the CSV" "$table_reader_us" "" ""
row "find (the CSV)" "$find_us" "${find_ratio}x read-all" "goal at most 3x: $(verdict "$find_met")"
row "mask (the CSV)" "$mask_us" "${mask_ratio}x read-all" "goal at most 3x: $(verdict "$mask_met")"
row "pseudonymize --key (the CSV)" "$pseudonymize_us" "${per_second} numbers/s" "goal at least 500000/s: $(verdict "$pseudonymize_met")"
