#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run; with the argument
# "bench", also what `make bench` compares with (scripts/setup-bench.sh).
# Idempotent: packages already present are left alone and apt is not touched.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # core libraries
  libsqlite3-dev libpcre2-dev libexpat1-dev libsimdjson-dev
  libcurl4-openssl-dev libssh-dev libssl-dev
  # window; the editors of the SQL window and the file viewer are QScintilla
  qt6-base-dev libqscintilla2-qt6-dev
  # the demo shows its rows with the sqlite3 shell; scheduled tasks go into the user's crontab
  sqlite3 cron
  # the tunnel tests start their own sshd on 127.0.0.1
  openssh-server
  # the Postgres destination's client library, and the server its tests start on loopback
  libpq-dev postgresql
  # locales for the locale-dependent tests (German month names, "," decimal separator)
  locales-all
)
if [ "${1:-}" = bench ]; then
  # the peers of the benchmark table (serdi, rapper), GNU time for the peak memory of child
  # processes, the awk of the peer pipeline and the Python (its sqlite3 module) of the other one
  PACKAGES+=(serdi raptor2-utils time mawk python3)
fi

# One dpkg-query for the whole list keeps the check well under a second, so `make test` can run
# it every time; a package dpkg does not know at all is simply missing.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null \
  | awk '$1 == "ii" { print $2 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qxF -- "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
