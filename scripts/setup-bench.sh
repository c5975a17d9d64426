#!/usr/bin/env bash
# Installs what `make bench` needs: the build packages and the peer tools the figures are
# compared with (serdi, rapper), GNU time and an awk. Idempotent.
exec bash "$(dirname "$0")/setup-debian.sh" bench
