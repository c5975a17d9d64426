#!/bin/sh
# Runs one fuzz target for a fixed time, one job, on a working corpus seeded from
# fuzz/corpus/<target>. Usage: fuzz/run.sh <target> <seconds> [build folder] [libFuzzer flags...]
# Findings (crash-*, timeout-*, oom-*) land in <build>/findings/<target>/.
set -eu
target=$1
seconds=$2
build=${3:-build-fuzz}
[ $# -ge 3 ] && shift 3 || shift $#
here=$(cd "$(dirname "$0")" && pwd)
work=$build/runs/$target
findings=$build/findings/$target
mkdir -p "$work" "$findings"
# The reader keeps process-wide state between inputs (logs, caches of what was logged once),
# so libFuzzer would scan for leaks after every input and run six times slower. Leaks of
# the loaders are looked for by fuzz_rdf_parsers and by the sanitizer test run instead.
leaks=
case $target in
  fuzz_rdf_nt|fuzz_rdf_nq|fuzz_rdf_turtle|fuzz_rdf_n3|fuzz_rdf_rdfxml|fuzz_rdf_jsonld) leaks=-detect_leaks=0 ;;
esac
exec "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" $leaks "$@" \
  "$work" "$here/corpus/$target"
