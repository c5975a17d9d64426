#!/usr/bin/env bash
# Installs what `make bench` needs: the build packages and the peer tools the figures are
# compared with (serdi, rapper), GNU time, an awk and python3 for the peer pipelines. Idempotent.
exec bash "$(dirname "$0")/setup-debian.sh" bench
