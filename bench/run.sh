#!/usr/bin/env bash
# The benchmark driver (`make bench`, `make bench-memory`). Builds nothing: it needs a build with
# bench_datagen, bench_read and quillmore (configure with -DQUILL_BUILD_BENCH=ON, UI ON).
#
#   bench/run.sh <build-folder> [default|memory|parts|prefixes|profile|postgres|pipeline|window|sqlgrid]
#
#   default  generates the data set (bench_datagen) in every format, reads each through
#            TRdfReader, runs quillmore sessions, and runs the peers (serdi, rapper, a serdi |
#            awk | sqlite3 pipeline) on the same files; prints one table of medians.
#   memory   the bounded-memory runs: a 2 GB N-Triples, a 1 GB Turtle and a 1 GB RDF/XML file,
#            each generated, read end to end in S-P-O mode, measured and deleted in turn.
#   parts    the programs that measure one part alone (bench_text: line counting and block
#            reading; bench_formats: date and number recognition; bench_sql: script writing),
#            each with its own RESULT lines.
#   prefixes the prefix-handling rows of the default table alone (100 k prefixes, Turtle and
#            RDF/XML).
#   profile  the profile=yes row of the default table alone (quillmore import= profile=yes on
#            the N-Triples data set, beside its S-P-O read).
#   postgres the Postgres rows of the default table alone: S-P-O of the N-Triples file into a
#            Postgres table, direct and through an SSH tunnel.
#   sqlgrid  the SQL window's result grid over a 1 M-row Sqlite table (BENCH_ROWS): time to the
#            first rows, memory after the first page, scrolling to the last row.
#   pipeline the S-P-O import of the N-Triples file into a Sqlite table beside the serdi |
#            python3 (sqlite3 executemany) pipeline and beside SQLite's floor (bench_sqlite_floor).
#   window   the S-P-O import of the N-Triples file into a Sqlite table as the window runs it
#            (bench_window: the convert page's execute controller, the session on a worker
#            thread) beside the command line's run of the same session; the longest gap of the
#            window's event loop during the run; the time from Stop to idle buttons. The window
#            runs on the offscreen platform unless BENCH_QPA names another (xcb under Xvfb).
#
# Environment: BENCH_RUNS (runs per figure, default 5), BENCH_TRIPLES (default 1000000),
# BENCH_MEMORY_SCALE (multiplies the sizes of the memory runs, default 1), BENCH_PREFIXES
# (prefixes of the prefix rows, default 100000).
# The data goes into a temporary folder under ${TMPDIR:-/tmp}, removed at the end.
set -euo pipefail

BUILD=${1:?usage: bench/run.sh <build-folder> [default|memory|parts|prefixes|profile|postgres|pipeline|window|sqlgrid]}
MODE=${2:-default}
RUNS=${BENCH_RUNS:-5}
TRIPLES=${BENCH_TRIPLES:-1000000}
BIN=$BUILD/bench
QUILL=$BUILD/quillmore
DATA=$(mktemp -d "${TMPDIR:-/tmp}/quill-bench-XXXXXX")
trap 'rm -rf "$DATA"' EXIT
trap 'exit 130' INT TERM
RESULTS=$DATA/results.txt
: > "$RESULTS"
COUNTS_OK=1
TIME=/usr/bin/time
[ -x "$TIME" ] || TIME=""

have() { command -v "$1" > /dev/null 2>&1; }
note() { echo "$*" >&2; }
now() { date +%s.%N; }

# gen <format> <file> <triples> [max-bytes]: writes the data set; sets G_subjects, G_triples,
# G_blank_introductions, G_blank_statements, G_bytes.
gen() {
    local line
    line=$("$BIN/bench_datagen" "$1" "$2" "$3" "${4:-0}")
    for kv in $line; do
        printf -v "G_${kv%%=*}" '%s' "${kv#*=}"
    done
    note "generated $2: $line"
}

# timed <command...>: runs the command (redirections apply to it); sets T_SEC (wall clock) and
# T_RSS (peak resident KiB of the process and its children, 0 without GNU time).
timed() {
    local t0 t1
    t0=$(now)
    if [ -n "$TIME" ]; then
        "$TIME" -f %M -o "$DATA/rss" "$@"
        T_RSS=$(tail -n 1 "$DATA/rss")
    else
        "$@"
        T_RSS=0
    fi
    t1=$(now)
    T_SEC=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
}

# ours_read <file> <mode> [class]: one bench_read process; sets R_SEC, R_RSS, R_ROWS.
ours_read() {
    local out kv
    out=$("$BIN/bench_read" "$@")
    for kv in $out; do
        case $kv in
        rows=*) R_ROWS=${kv#rows=} ;;
        seconds=*) R_SEC=${kv#seconds=} ;;
        peak_rss_kib=*) R_RSS=${kv#peak_rss_kib=} ;;
        esac
    done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# result <measure> <triples> <bytes> <seconds> <rss-kib> <rows> <expected-rows> <peer> <peer-seconds>
#        <peer-count> <target>: one line of the table (peer fields "-" when there is none).
result() {
    local IFS='|'
    echo "$*" >> "$RESULTS"
}

# The peers run as the user would run them: `serdi -b -i <syntax> -o ntriples <file> > /dev/null`
# and `rapper -c -i <syntax> <file>`, which counts the statements.
# The pipeline a user would otherwise build: Turtle to N-Triples with serdi, an awk script that
# turns every line into an INSERT inside one transaction, the sqlite3 shell.
NT2SQL='BEGIN { print "create table spo (subject text, predicate text, object text);"; print "begin;" }
{
    i = index($0, " "); s = substr($0, 1, i - 1); r = substr($0, i + 1)
    j = index(r, " "); p = substr(r, 1, j - 1); o = substr(r, j + 1, length(r) - j - 2)
    gsub(/\047/, "\047\047", s); gsub(/\047/, "\047\047", o)
    print "insert into spo values (\047" s "\047,\047" p "\047,\047" o "\047);"
}
END { print "commit;" }'
PIPELINE='serdi -b -i turtle -o ntriples "$1" | awk "$2" | sqlite3 "$3"'

# read_bench <measure> <file> <expected-rows> <target> [peer-kind peer-syntax]: RUNS reads
# through TRdfReader (S-P-O), interleaved with the peer's runs so that both see the same load.
read_bench() {
    local measure=$1 file=$2 expected=$3 target=$4 peer=${5:-} syntax=${6:-}
    local secs=() rss=() psecs=() rows=0 pcount=- label="" i
    if [ -n "$peer" ] && ! have "$peer"; then
        peer=""
    fi
    for ((i = 0; i < RUNS; i++)); do
        ours_read "$file" S-P-O
        secs+=("$R_SEC"); rss+=("$R_RSS"); rows=$R_ROWS
        case $peer in
        serdi) timed serdi -b -i "$syntax" -o ntriples "$file" > /dev/null; psecs+=("$T_SEC") ;;
        rapper) timed rapper -c -i "$syntax" "$file" 2> "$DATA/rapper.err"; psecs+=("$T_SEC") ;;
        esac
    done
    case $peer in
    serdi) pcount=$(serdi -b -i "$syntax" -o ntriples "$file" | wc -l); label="serdi -b" ;;
    rapper) pcount=$(sed -n 's/.*returned \([0-9]*\) triples.*/\1/p' "$DATA/rapper.err"); label="rapper -c" ;;
    esac
    local pmedian=-
    [ ${#psecs[@]} -gt 0 ] && pmedian=$(median "${psecs[@]}")
    result "$measure" "$G_triples" "$G_bytes" "$(median "${secs[@]}")" "$(median "${rss[@]}")" "$rows" "$expected" \
        "$label" "$pmedian" "$pcount" "$target"
}

# session <file.rif> <source> <mode> <table> [sql-file]: writes a quillmore session.
session() {
    {
        echo "[Load]"
        echo "ConvertType=RdfToTable"
        echo "SourceType=Rdf"
        echo "DestType=Table"
        echo "SourceFile=$2"
        echo "RdfDataMode=$3"
        echo "RdfClassType="
        echo "DestTable=$4"
        echo "LoadType=1"
        if [ -n "${5:-}" ]; then
            echo "SaveTo=SQL File"
            echo "SaveToSqlFile=$5"
        else
            echo "SaveTo=Database Table"
        fi
        echo "ErrorsToAllow=0"
    } > "$1"
}

quill_run() { timed "$QUILL" session="$1" dbtype=sqlite database="$2" logfile="$DATA/quill.log" create_table=yes > /dev/null; }

count_rows() { sqlite3 "$1" "select count(*) from $2"; }

print_table() {
    echo
    echo "Machine: $(nproc) cores, $(uname -m), $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), load average $(cut -d' ' -f1-3 /proc/loadavg); $RUNS_NOTE"
    awk -F'|' '
        function group(n,   s, out) {
            s = sprintf("%.0f", n); out = ""
            while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
            return s out
        }
        BEGIN {
            printf "%-50s %10s %8s %8s %6s %-20s %-17s %10s %7s %s\n", "measure", "triples/s", "MB/s", "seconds", "RSS MB", "rows (expected)", "peer", "peer tr/s", "ratio", "target"
            printf "%-50s %10s %8s %8s %6s %-20s %-17s %10s %7s %s\n", "-------", "---------", "----", "-------", "------", "---------------", "----", "---------", "-----", "------"
        }
        {
            rate = $2 / $4; mbs = $3 / 1e6 / $4
            rows = group($6) ($6 == $7 ? " ok" : " != " group($7))
            if ($6 != $7) bad = 1
            peer = "-"; prate = "-"; ratio = "-"
            if ($8 != "") {
                peer = $8; if ($10 != "-" && $10 != $2) { peer = peer " [" group($10) "!]"; bad = 1 }
                prate = group($2 / $9); ratio = sprintf("%.2f", $9 / $4)
            }
            printf "%-50s %10s %8.1f %8.3f %6.0f %-20s %-17s %10s %7s %s\n", $1, group(rate), mbs, $4, $5 / 1024, rows, peer, prate, ratio, $11
        }
        END { exit bad }
    ' "$RESULTS" || COUNTS_OK=0
    echo "rows: rows read or stored by us; \"ok\" = as many as the generated graph gives in that mode"
    echo "(S-P-O folds each blank node into the statement that introduces it in N-Triples and Turtle,"
    echo "so those hold triples minus introductions; Relational gives one row per IRI subject)."
    echo "peer: the peer's own statement count is shown with \"!\" only when it differs from the triples."
    echo "ratio: our rate / the peer's rate (> 1: we are faster)."
    if [ "$COUNTS_OK" = 0 ]; then
        echo "COUNT MISMATCH: a row or statement count differs from the generated graph (see above)" >&2
        exit 1
    fi
}

run_default() {
    local nt=$DATA/data.nt ttl=$DATA/data.ttl
    gen nt "$nt" "$TRIPLES"
    local folded=$((G_triples - G_blank_introductions)) nt_triples=$G_triples nt_bytes=$G_bytes
    read_bench "S-P-O read, N-Triples" "$nt" "$folded" ">= 1.0x serdi" serdi ntriples

    gen nq "$DATA/data.nq" "$TRIPLES"
    read_bench "S-P-O read, N-Quads" "$DATA/data.nq" "$G_triples" "" rapper nquads
    rm -f "$DATA/data.nq"

    gen ttl "$ttl" "$TRIPLES"
    read_bench "S-P-O read, Turtle" "$ttl" "$folded" ">= 1.0x serdi" serdi turtle

    gen rdfxml "$DATA/data.rdf" "$TRIPLES"
    read_bench "S-P-O read, RDF/XML (rdf:Description, nodeID)" "$DATA/data.rdf" "$G_triples" ">= 1.0x rapper" rapper rdfxml
    gen rdfxml-typed "$DATA/data.rdf" "$TRIPLES"
    read_bench "S-P-O read, RDF/XML (typed nodes, nested)" "$DATA/data.rdf" "$G_triples" ">= 1.0x rapper" rapper rdfxml
    rm -f "$DATA/data.rdf"

    gen jsonld "$DATA/data.jsonld" $((TRIPLES / 10))
    read_bench "S-P-O read, JSON-LD" "$DATA/data.jsonld" "$G_triples" ""
    rm -f "$DATA/data.jsonld"

    run_prefixes

    # Just under the size up to which a file is loaded whole, as the wizard shows it.
    local small=$DATA/small.nt secs=() rss=() i
    gen nt "$small" 0 20000000
    local small_triples=$G_triples small_bytes=$G_bytes small_subjects=$G_subjects
    for ((i = 0; i < RUNS; i++)); do
        ours_read "$small" Relational
        secs+=("$R_SEC"); rss+=("$R_RSS")
    done
    result "Relational pivot read, 20 MB N-Triples" "$G_triples" "$G_bytes" "$(median "${secs[@]}")" \
        "$(median "${rss[@]}")" "$R_ROWS" "$G_subjects" "" - - "<= 0.3 s"

    # quillmore as a process: S-P-O of the N-Triples file into a Sqlite table, next to the
    # serdi | awk | sqlite3 pipeline on the Turtle file of the same graph.
    if [ ! -x "$QUILL" ]; then
        note "skipped the quillmore runs: $QUILL not built (configure with QUILL_BUILD_UI=ON)"
        return 0
    fi
    local db=$DATA/dest.db pdb=$DATA/pipeline.db sql=$DATA/out.sql
    session "$DATA/spo.rif" "$nt" S-P-O spo
    session "$DATA/rel.rif" "$small" Relational rel
    session "$DATA/sql.rif" "$nt" S-P-O spo "$sql"
    local qs=() qr=() ps=() rows prows=-
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$db"
        quill_run "$DATA/spo.rif" "$db"
        qs+=("$T_SEC"); qr+=("$T_RSS")
        if have serdi && have sqlite3; then
            rm -f "$pdb"
            timed bash -c "$PIPELINE" pipeline "$ttl" "$NT2SQL" "$pdb"
            ps+=("$T_SEC")
        fi
    done
    rows=$(count_rows "$db" spo)
    local pipe_peer="" pipe_secs=-
    if [ ${#ps[@]} -gt 0 ]; then
        prows=$(count_rows "$pdb" spo)
        pipe_peer="serdi->awk->sqlite3"
        pipe_secs=$(median "${ps[@]}")
        rm -f "$pdb"
    fi
    result "quillmore S-P-O N-Triples -> Sqlite table" "$nt_triples" "$nt_bytes" "$(median "${qs[@]}")" \
        "$(median "${qr[@]}")" "$rows" "$folded" "$pipe_peer" "$pipe_secs" "$prows" ">= 0.6x pipeline"

    # The table exists now: the SQL script is written for it.
    qs=(); qr=()
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$sql"
        quill_run "$DATA/sql.rif" "$db"
        qs+=("$T_SEC"); qr+=("$T_RSS")
    done
    rows=$(grep -c '^insert into' "$sql" || true)
    rm -f "$sql"
    result "quillmore S-P-O N-Triples -> SQL File" "$nt_triples" "$nt_bytes" "$(median "${qs[@]}")" \
        "$(median "${qr[@]}")" "$rows" "$folded" "" - - ""

    qs=(); qr=()
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$db"
        quill_run "$DATA/rel.rif" "$db"
        qs+=("$T_SEC"); qr+=("$T_RSS")
    done
    rows=$(count_rows "$db" rel)
    result "quillmore Relational 20 MB N-Triples -> Sqlite" "$small_triples" "$small_bytes" "$(median "${qs[@]}")" \
        "$(median "${qr[@]}")" "$rows" "$small_subjects" "" - - ">= 201,000 tr/s (3x 67 k)"
    rm -f "$db"

    run_sqlite_peers "$nt" "$nt_triples" "$nt_bytes" "$folded"

    run_postgres "$nt" "$nt_triples" "$nt_bytes" "$folded"
}

# The import beside the pipeline a user builds in five minutes and beside SQLite's own floor, on
# the N-Triples file, interleaved run by run so that all three see the same load:
# - serdi re-serialises the file and a Python script splits each of its lines (subject and
#   predicate hold no space in serdi's output, the object is the rest up to " .") and inserts all
#   rows with one executemany in one transaction into a table like ours;
# - bench_sqlite_floor reads our rows into memory (not timed) and inserts them with one prepared
#   statement in one transaction: no import can be faster than that.
NT2SQLITE='import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create table spo (subject text, predicate text, object text)")
def rows():
    for line in sys.stdin:
        yield line[:-3].split(" ", 2)
with db:
    db.executemany("insert into spo values (?, ?, ?)", rows())
db.close()'
PY_PIPELINE='serdi -b -i ntriples -o ntriples "$1" | python3 -c "$2" "$3"'

run_sqlite_peers() {
    local nt=$1 triples=$2 bytes=$3 expected=$4
    if [ ! -x "$QUILL" ]; then
        note "skipped the Sqlite pipeline and floor rows: $QUILL not built"
        return 0
    fi
    local floor=$BIN/bench_sqlite_floor db=$DATA/dest.db pdb=$DATA/pipeline.db fdb=$DATA/floor.db
    [ -x "$floor" ] || { note "skipped the Sqlite floor row: $floor not built"; floor=""; }
    local py=1
    { have serdi && have python3; } || { note "skipped the serdi | python3 pipeline: serdi or python3 missing"; py=""; }
    session "$DATA/spo.rif" "$nt" S-P-O spo
    local qs=() qr=() ps=() fs=() i rows prows=- frows=- kv
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$db"
        quill_run "$DATA/spo.rif" "$db"
        qs+=("$T_SEC"); qr+=("$T_RSS")
        if [ -n "$py" ]; then
            rm -f "$pdb"
            timed bash -c "$PY_PIPELINE" pipeline "$nt" "$NT2SQLITE" "$pdb"
            ps+=("$T_SEC")
        fi
        if [ -n "$floor" ]; then
            for kv in $("$floor" "$nt" "$fdb"); do
                case $kv in
                rows=*) frows=${kv#rows=} ;;
                seconds=*) fs+=("${kv#seconds=}") ;;
                esac
            done
            rm -f "$fdb"
        fi
    done
    rows=$(count_rows "$db" spo)
    rm -f "$db"
    local ours_secs ours_rss
    ours_secs=$(median "${qs[@]}"); ours_rss=$(median "${qr[@]}")
    if [ -n "$py" ]; then
        prows=$(count_rows "$pdb" spo)
        rm -f "$pdb"
        result "quillmore S-P-O N-Triples -> Sqlite table" "$triples" "$bytes" "$ours_secs" "$ours_rss" "$rows" \
            "$expected" "serdi->python3" "$(median "${ps[@]}")" "$prows" ">= 1.0x pipeline"
    fi
    if [ -n "$floor" ]; then
        # The floor stores our rows (blank nodes folded), not one per triple: its count is checked
        # against ours here rather than against the triples in the table.
        local flabel="SQLite floor"
        if [ "$frows" != "$expected" ]; then
            flabel="SQLite floor [$frows!]"
            COUNTS_OK=0
        fi
        result "quillmore S-P-O N-Triples -> Sqlite table" "$triples" "$bytes" "$ours_secs" "$ours_rss" "$rows" \
            "$expected" "$flabel" "$(median "${fs[@]}")" - ">= 0.67x floor (1.5x its time)"
    fi
}

# The rows above alone, on the N-Triples file of the default run.
run_sqlite_peers_only() {
    local nt=$DATA/data.nt
    gen nt "$nt" "$TRIPLES"
    run_sqlite_peers "$nt" "$G_triples" "$G_bytes" $((G_triples - G_blank_introductions))
}

# --- PostgreSQL: a throwaway cluster on a free port of 127.0.0.1, owned by an unprivileged user
# when this runs as root (initdb refuses root), stopped and removed at the end.
PG_BIN=${QUILL_PG_BINDIR:-/usr/lib/postgresql/15/bin}
PG_DIR=""
PG_PORT=""
pg_as() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; else "$@"; fi; }
pg_stop() {
    [ -n "$PG_DIR" ] || return 0
    pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop > /dev/null 2>&1 || true
    rm -rf "$PG_DIR"
    PG_DIR=""
}
pg_start() {
    PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quill-bench-pg-XXXXXX")
    chmod 755 "$PG_DIR"
    [ "$(id -u)" = 0 ] && chown nobody:nogroup "$PG_DIR"
    PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    pg_as "$PG_BIN/initdb" -D "$PG_DIR/data" -U bench --auth=trust -E UTF8 --locale=C --no-sync > "$PG_DIR/initdb.log" 2>&1 &&
        pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
            -o "-p $PG_PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$PG_DIR -c fsync=off" \
            start > /dev/null
}
pg_psql() { "$PG_BIN/psql" -X -q -At -h 127.0.0.1 -p "$PG_PORT" -U bench -d postgres "$@"; }
# N-Triples lines as the three tab-separated columns of COPY's text format.
NT2TSV='{ i = index($0, " "); s = substr($0, 1, i - 1); r = substr($0, i + 1)
  j = index(r, " "); p = substr(r, 1, j - 1); o = substr(r, j + 1, length(r) - j - 2)
  print s "\t" p "\t" o }'
PG_PIPELINE='serdi -b -i ntriples -o ntriples "$1" | awk "$2" | "$3/psql" -X -q -h 127.0.0.1 -p "$4" -U bench -d postgres -c "\\copy spo_peer from stdin"'

# quillmore S-P-O of the N-Triples file into a Postgres table (COPY, one transaction per batch),
# next to the serdi | awk | psql \copy pipeline a user would build, on the same file.
run_postgres() {
    local nt=$1 triples=$2 bytes=$3 expected=$4
    if [ ! -x "$QUILL" ] || [ ! -x "$PG_BIN/initdb" ]; then
        note "skipped the Postgres runs: quillmore or $PG_BIN/initdb missing"
        return 0
    fi
    trap 'pg_stop; rm -rf "$DATA"' EXIT
    if ! pg_start; then
        note "skipped the Postgres runs: the cluster did not start ($PG_DIR)"
        pg_stop
        return 0
    fi
    session "$DATA/pg.rif" "$nt" S-P-O spo
    local qs=() qr=() ps=() i rows prows=- pipe_peer="" pipe_secs=-
    for ((i = 0; i < RUNS; i++)); do
        pg_psql -c "drop table if exists spo" > /dev/null
        timed "$QUILL" session="$DATA/pg.rif" dbtype=postgres server=127.0.0.1 port="$PG_PORT" database=postgres \
            username=bench logfile="$DATA/quill.log" create_table=yes > /dev/null
        qs+=("$T_SEC"); qr+=("$T_RSS")
        if have serdi; then
            pg_psql -c "drop table if exists spo_peer; create table spo_peer (subject text, predicate text, object text)"
            timed bash -c "$PG_PIPELINE" pipeline "$nt" "$NT2TSV" "$PG_BIN" "$PG_PORT"
            ps+=("$T_SEC")
        fi
    done
    rows=$(pg_psql -c "select count(*) from spo")
    if [ ${#ps[@]} -gt 0 ]; then
        prows=$(pg_psql -c "select count(*) from spo_peer")
        pipe_peer="serdi->awk->psql"
        pipe_secs=$(median "${ps[@]}")
    fi
    result "quillmore S-P-O N-Triples -> Postgres table" "$triples" "$bytes" "$(median "${qs[@]}")" \
        "$(median "${qr[@]}")" "$rows" "$expected" "$pipe_peer" "$pipe_secs" "$prows" ">= 1.0x pipeline"
    run_postgres_tunnel "$nt" "$triples" "$bytes" "$expected" "$(median "${qs[@]}")"
    pg_stop
}

# --- The same through the SSH tunnel: an sshd of its own on a free port of 127.0.0.1 (generated
# host and user keys, forwarding to loopback only), the logon from the session's [TargetDB] with
# UseSSH=1 and a server name that does not resolve, so every row goes through the tunnel. The
# peer is the direct run above (its rows are checked in its own line).
SSHD_DIR=""
SSHD_PID=""
sshd_stop() {
    [ -n "$SSHD_PID" ] && kill "$SSHD_PID" 2> /dev/null && wait "$SSHD_PID" 2> /dev/null || true
    SSHD_PID=""
    [ -n "$SSHD_DIR" ] && rm -rf "$SSHD_DIR"
    SSHD_DIR=""
}
sshd_start() {
    SSHD_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quill-bench-sshd-XXXXXX")
    SSHD_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p /run/sshd "$SSHD_DIR/home/.ssh" "$SSHD_DIR/home/.local/share/Quillmore"
    ssh-keygen -q -t ed25519 -N "" -C quill-bench -f "$SSHD_DIR/host_key" &&
        ssh-keygen -q -t ed25519 -N "" -C quill-bench -f "$SSHD_DIR/home/.ssh/id_ed25519" || return 1
    cp "$SSHD_DIR/home/.ssh/id_ed25519.pub" "$SSHD_DIR/authorized_keys"
    echo "[127.0.0.1]:$SSHD_PORT $(cut -d' ' -f1,2 "$SSHD_DIR/host_key.pub")" \
        > "$SSHD_DIR/home/.local/share/Quillmore/known_hosts"
    cat > "$SSHD_DIR/sshd_config" << EOF_SSHD
Port $SSHD_PORT
ListenAddress 127.0.0.1
HostKey $SSHD_DIR/host_key
PidFile $SSHD_DIR/sshd.pid
AuthorizedKeysFile $SSHD_DIR/authorized_keys
UsePAM no
StrictModes no
PermitRootLogin yes
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
AllowTcpForwarding local
GatewayPorts no
PermitOpen 127.0.0.1:* localhost:*
X11Forwarding no
PermitTTY no
UseDNS no
EOF_SSHD
    "$(command -v sshd || echo /usr/sbin/sshd)" -D -e -f "$SSHD_DIR/sshd_config" 2> "$SSHD_DIR/sshd.log" &
    SSHD_PID=$!
    local i
    for ((i = 0; i < 100; i++)); do
        (exec 3<> "/dev/tcp/127.0.0.1/$SSHD_PORT") 2> /dev/null && return 0
        kill -0 "$SSHD_PID" 2> /dev/null || return 1
        sleep 0.1
    done
    return 1
}
run_postgres_tunnel() {
    local nt=$1 triples=$2 bytes=$3 expected=$4 direct_secs=$5
    if [ "$(id -u)" != 0 ] || ! [ -x "$(command -v sshd || echo /usr/sbin/sshd)" ] || ! have ssh-keygen; then
        note "skipped the Postgres tunnel runs: they need root (sshd's privilege separation), sshd and ssh-keygen"
        return 0
    fi
    trap 'sshd_stop; pg_stop; rm -rf "$DATA"' EXIT
    if ! sshd_start; then
        note "skipped the Postgres tunnel runs: sshd did not start: $(cat "$SSHD_DIR/sshd.log" 2> /dev/null)"
        sshd_stop
        return 0
    fi
    session "$DATA/pg-ssh.rif" "$nt" S-P-O spo
    {
        echo
        echo "[TargetDB]"
        echo "DBType=Postgres"
        echo "Server=db.invalid"
        echo "Port=$PG_PORT"
        echo "Database=postgres"
        echo "Username=bench"
        echo "UseSSH=1"
        echo "SSHHost=127.0.0.1"
        echo "SSHPort=$SSHD_PORT"
        echo "SSHUserName=$(id -un)"
    } >> "$DATA/pg-ssh.rif"
    local qs=() qr=() i rows
    for ((i = 0; i < RUNS; i++)); do
        pg_psql -c "drop table if exists spo" > /dev/null
        timed env -u SSH_AUTH_SOCK HOME="$SSHD_DIR/home" XDG_DATA_HOME="$SSHD_DIR/home/.local/share" \
            "$QUILL" session="$DATA/pg-ssh.rif" logfile="$DATA/quill-ssh.log" create_table=yes > /dev/null
        qs+=("$T_SEC"); qr+=("$T_RSS")
    done
    rows=$(pg_psql -c "select count(*) from spo")
    result "quillmore S-P-O N-Triples -> Postgres, SSH tunnel" "$triples" "$bytes" "$(median "${qs[@]}")" \
        "$(median "${qr[@]}")" "$rows" "$expected" "quillmore direct" "$direct_secs" - ">= 0.7x direct"
    sshd_stop
}

# The Postgres rows alone (direct and through the tunnel), on the N-Triples file of the default
# run.
run_postgres_only() {
    local nt=$DATA/data.nt
    gen nt "$nt" "$TRIPLES"
    run_postgres "$nt" "$G_triples" "$G_bytes" $((G_triples - G_blank_introductions))
}

# Prefix handling: a Turtle file with BENCH_PREFIXES (default 100,000) @prefix lines and an
# RDF/XML file with as many namespace declarations on rdf:RDF, each prefix used by one triple
# (bench_prefixgen), read in S-P-O mode next to serdi and rapper. Look-ups are constant time, so
# the time grows linearly with the prefixes (it grew with their square before).
run_prefixes() {
    local n=${BENCH_PREFIXES:-100000} line kv
    if [ ! -x "$BIN/bench_prefixgen" ]; then
        note "skipped the prefix rows: $BIN/bench_prefixgen not built"
        return 0
    fi
    # The target at 100 k: the time the quadratic look-ups took, cut by an order of magnitude.
    local target
    for spec in "ttl ttl turtle serdi Turtle 42.6" "rdfxml rdf rdfxml rapper RDF/XML 16.3"; do
        set -- $spec
        target=""
        [ "$n" = 100000 ] && target="<= 5 s (was $6 s)"
        line=$("$BIN/bench_prefixgen" "$1" "$DATA/prefixes.$2" "$n")
        for kv in $line; do
            printf -v "G_${kv%%=*}" '%s' "${kv#*=}"
        done
        note "generated $DATA/prefixes.$2: $line"
        read_bench "S-P-O read, $5, $((n / 1000)) k prefixes" "$DATA/prefixes.$2" "$G_triples" "$target" "$4" "$3"
        rm -f "$DATA/prefixes.$2"
    done
}

# Upsert of 50,000 rows into a Sqlite table of 50,000 whose key has no index, beside the same
# Upsert with an index on the key (shown as the peer): the writer indexes the key for the run.
run_upsert() {
    local exe=$BIN/bench_upsert line rows plain indexed count rss
    if [ ! -x "$exe" ]; then
        note "skipped the Upsert run: $exe not built"
        return 0
    fi
    line=$("$exe" "$DATA/bench_upsert" 50000 | grep '^UPSERT|') || { note "bench_upsert failed"; return 0; }
    IFS='|' read -r _ rows plain indexed count rss <<< "$line"
    rm -rf "$DATA/bench_upsert"
    result "Upsert 50k rows, key without index -> Sqlite" "$rows" 0 "$plain" "$rss" "$count" $((rows * 3 / 2)) \
        "same, key indexed" "$indexed" "$rows" ">= 0.33x indexed"
}

# profile=yes of a one-line import on the N-Triples data set (BENCH_TRIPLES) in S-P-O mode, beside
# the S-P-O read of the same file (shown as the peer): the profile reads every row once more than
# the read and counts per column, so it may take half as long again, and its memory is the read's
# plus the distinct-count sketches (a few MB).
run_profile() {
    local nt=$DATA/profile.nt secs=() rss=() rsecs=() rrss=() rows i
    if [ ! -x "$QUILL" ]; then
        note "skipped the profile run: $QUILL not built"
        return 0
    fi
    gen nt "$nt" "$TRIPLES"
    local expected=$((G_triples - G_blank_introductions))
    for ((i = 0; i < RUNS; i++)); do
        ours_read "$nt" S-P-O
        rsecs+=("$R_SEC"); rrss+=("$R_RSS")
        timed "$QUILL" import="$nt" mode=spo table=spo dbtype=sqlite profile=yes > "$DATA/profile.out"
        secs+=("$T_SEC"); rss+=("$T_RSS")
    done
    rows=$(sed -n 's/^Profile of .*: \([0-9]*\) rows,.*/\1/p' "$DATA/profile.out")
    note "profile: read peak RSS $(median "${rrss[@]}") KiB, profile peak RSS $(median "${rss[@]}") KiB"
    rm -f "$nt" "$DATA/profile.out"
    result "quillmore profile=yes, S-P-O N-Triples" "$G_triples" "$G_bytes" "$(median "${secs[@]}")" \
        "$(median "${rss[@]}")" "${rows:-0}" "$expected" "S-P-O read" "$(median "${rsecs[@]}")" - \
        ">= 0.67x read (1.5x its time)"
}

# memory_run <format> <measure> <bytes> <limit-MB>: generate, read once in S-P-O mode, delete.
memory_run() {
    local file=$DATA/big.$1 expected
    gen "$1" "$file" 0 "$3"
    expected=$G_triples
    case $1 in nt | ttl) expected=$((G_triples - G_blank_introductions)) ;; esac
    ours_read "$file" S-P-O
    rm -f "$file"
    result "$2" "$G_triples" "$G_bytes" "$R_SEC" "$R_RSS" "$R_ROWS" "$expected" "" - - "peak RSS < $4 MB"
}

run_memory() {
    local scale=${BENCH_MEMORY_SCALE:-1}
    memory_run nt "S-P-O read, 2 GB N-Triples" $((2000000000 * scale)) 200
    memory_run ttl "S-P-O read, 1 GB Turtle" $((1000000000 * scale)) 300
    memory_run rdfxml-typed "S-P-O read, 1 GB RDF/XML" $((1000000000 * scale)) 300
}

# run_part <program> [arguments...]: one of the single-part programs, if it was built.
run_part() {
    local name=$1 exe=$BIN/$1
    shift
    if [ ! -x "$exe" ]; then
        note "skipped $name: $exe not built"
        return 0
    fi
    note "running $name ..."
    mkdir -p "$DATA/$name"
    "$exe" "$@" > "$DATA/$name.out" || note "$name failed"
    grep '^RESULT|' "$DATA/$name.out" || true
    rm -rf "$DATA/$name"
}

# kv_read <prefix> <line>: the key=value pairs of a RESULT line as variables <prefix><key>.
kv_read() {
    local kv
    for kv in $2; do
        [ "$kv" = RESULT ] && continue
        printf -v "$1${kv%%=*}" '%s' "${kv#*=}"
    done
}

run_window() {
    if [ ! -x "$BIN/bench_window" ] || [ ! -x "$QUILL" ]; then
        echo "bench/run.sh: window mode needs bench_window and quillmore (QUILL_BUILD_UI=ON)" >&2
        exit 2
    fi
    local nt=$DATA/data.nt db=$DATA/window.db qpa=${BENCH_QPA:-offscreen}
    gen nt "$nt" "$TRIPLES"
    session "$DATA/spo.rif" "$nt" S-P-O spo
    local cs=() ws=() wr=() gaps=() lat=() stopped=() i crows=- wrows=- stop_ms
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$db"
        quill_run "$DATA/spo.rif" "$db"
        cs+=("$T_SEC")
        rm -f "$db"
        kv_read W_ "$(QT_QPA_PLATFORM=$qpa "$BIN/bench_window" "$DATA/spo.rif" "$db" 2> "$DATA/window.err")"
        # The command line's table was made by create_table; the window's by bench_window.
        ws+=("$(awk -v a="$W_load_seconds" -v b="$W_seconds" 'BEGIN { print a + b }')")
        wr+=("$W_seconds"); gaps+=("$W_max_gap_ms"); wrows=$W_rows
        # Stop pressed at 60 % of this run's record loop.
        stop_ms=$(awk -v s="$W_seconds" 'BEGIN { printf "%d", s * 600 }')
        rm -f "$db"
        kv_read S_ "$(QT_QPA_PLATFORM=$qpa "$BIN/bench_window" "$DATA/spo.rif" "$db" "$stop_ms" 2> "$DATA/window.err")"
        lat+=("$S_stop_latency_ms"); stopped+=("$S_rows")
    done
    if have sqlite3; then
        rm -f "$db"
        quill_run "$DATA/spo.rif" "$db"
        crows=$(count_rows "$db" spo)
    fi
    rm -f "$db"
    local c w r
    c=$(median "${cs[@]}"); w=$(median "${ws[@]}"); r=$(median "${wr[@]}")
    echo
    echo "Machine: $(nproc) cores, $(uname -m), load average $(cut -d' ' -f1-3 /proc/loadavg); medians of $RUNS runs; Qt platform $qpa"
    printf '%-62s %8s %10s %s\n' "measure ($G_triples triples, S-P-O -> Sqlite table)" "seconds" "triples/s" "rows"
    printf '%-62s %8s %10s %s\n' "-------" "-------" "---------" "----"
    printf '%-62s %8.2f %10.0f %s\n' "command line: quillmore session= (whole process)" "$c" \
        "$(awk -v n="$G_triples" -v s="$c" 'BEGIN { print n / s }')" "$crows"
    printf '%-62s %8.2f %10.0f %s\n' "window: start, logon, session loaded (source read), run" "$w" \
        "$(awk -v n="$G_triples" -v s="$w" 'BEGIN { print n / s }')" "$wrows"
    printf '%-62s %8.2f %10.0f\n' "  of which the run on the worker (execute controller)" "$r" \
        "$(awk -v n="$G_triples" -v s="$r" 'BEGIN { print n / s }')"
    printf '%-62s %8.2f\n' "window / command line" "$(awk -v a="$w" -v b="$c" 'BEGIN { print a / b }')"
    printf '%-62s %8s ms (max of runs: %s)\n' "longest event-loop gap during the run (median)" "$(median "${gaps[@]}")" \
        "$(printf '%s\n' "${gaps[@]}" | sort -g | tail -n 1)"
    printf '%-62s %8s ms (rows stored when stopped: %s)\n' "Stop -> idle buttons (median)" "$(median "${lat[@]}")" \
        "${stopped[*]}"
}

run_parts() {
    run_part bench_text "$DATA/bench_text"
    run_part bench_formats
    run_part bench_sql "$DATA/bench_sql"
}

for exe in bench_datagen bench_read; do
    if [ "$MODE" != parts ] && [ "$MODE" != sqlgrid ] && [ ! -x "$BIN/$exe" ]; then
        echo "bench/run.sh: $BIN/$exe not built" >&2
        exit 2
    fi
done
for peer in serdi rapper sqlite3 python3; do
    have "$peer" || note "$peer not installed: its figures are skipped (scripts/setup-bench.sh installs it)"
done

case $MODE in
default) RUNS_NOTE="medians of $RUNS runs"; run_default; run_upsert; run_profile; print_table ;;
profile) RUNS_NOTE="medians of $RUNS runs"; run_profile; print_table ;;
memory) RUNS_NOTE="one run each"; run_memory; print_table ;;
parts) run_parts ;;
sqlgrid) run_part bench_sqlgrid "$DATA/bench_sqlgrid" ;;
prefixes) RUNS_NOTE="medians of $RUNS runs"; run_prefixes; print_table ;;
postgres) RUNS_NOTE="medians of $RUNS runs"; run_postgres_only; print_table ;;
pipeline) RUNS_NOTE="medians of $RUNS runs"; run_sqlite_peers_only; print_table ;;
window) run_window ;;
*) echo "bench/run.sh: unknown mode $MODE" >&2; exit 2 ;;
esac
