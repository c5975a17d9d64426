#!/bin/sh
# Runs the benchmarks of an existing build and prints their figures as one table.
#
#   bench/run.sh <build-folder>
#
# Builds nothing (configure with -DQUILL_BUILD_BENCH=ON and build the bench_* targets first).
# Big data is generated into a temporary folder that is removed at the end.
# Each benchmark prints lines "RESULT|<bench>|<measure>|<value>|<unit>|<target>"; its other
# output goes to the terminal. To add a benchmark, add a run_bench line below.
set -eu

BUILD=${1:?usage: bench/run.sh <build-folder>}
BENCH_DIR=$BUILD/bench
DATA=$(mktemp -d "${TMPDIR:-/tmp}/quill-bench-XXXXXX")
trap 'rm -rf "$DATA"' EXIT INT TERM
RESULTS=$DATA/results.txt
: > "$RESULTS"

# run_bench <program> [arguments...]: runs one benchmark program if it was built.
run_bench() {
    name=$1
    shift
    exe=$BENCH_DIR/$name
    if [ ! -x "$exe" ]; then
        echo "skipped $name: $exe not built" >&2
        return 0
    fi
    echo "running $name ..." >&2
    mkdir -p "$DATA/$name"
    if ! "$exe" "$@" > "$DATA/$name.out"; then
        echo "$name failed" >&2
    fi
    grep '^RESULT|' "$DATA/$name.out" >> "$RESULTS" || true
    rm -rf "$DATA/$name"  # its data is not needed by the next one
}

run_bench bench_text "$DATA/bench_text"
run_bench bench_formats
run_bench bench_rdfload "$DATA/bench_rdfload"
run_bench bench_rdf "$DATA/bench_rdf"
run_bench bench_turtle "$DATA/bench_turtle"
run_bench bench_rdfxml "$DATA/bench_rdfxml"
run_bench bench_jsonld "$DATA/bench_jsonld"
run_bench bench_sql "$DATA/bench_sql"
run_bench bench_e2e "$DATA/bench_e2e"

echo
echo "Machine: $(nproc) cores, $(uname -m)"
awk -F'|' '
    BEGIN { printf "%-12s %-42s %12s %-6s %s\n", "bench", "measure", "value", "unit", "target";
            printf "%-12s %-42s %12s %-6s %s\n", "-----", "-------", "-----", "----", "------" }
    $1 == "RESULT" { printf "%-12s %-42s %12s %-6s %s\n", $2, $3, $4, $5, $6 }
' "$RESULTS"
