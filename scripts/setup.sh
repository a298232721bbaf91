#!/usr/bin/env bash
# Installs what the builds, tests and demo need, prepares the private Wine
# prefix and builds everything. Safe to run again.
set -euo pipefail

usage() {
    cat <<'USAGE'
usage: bash scripts/setup.sh [-h | --help]
Installs the packages the builds, tests and demo need (as root or through
sudo), builds every build under build/ and prepares the private Wine prefix
build/wineprefix. Safe to run again. -h, --help: this text, and nothing done.
USAGE
}

# Read before anything is set up: a mistyped option must not start it.
case "$#:${1:-}" in
    0:) ;;
    1:-h | 1:--help)
        usage
        exit 0
        ;;
    *)
        echo "setup.sh: unknown arguments: $*" >&2
        usage >&2
        exit 2
        ;;
esac

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_packages "${TEST_PACKAGES[@]}"
build_all
ensure_display
prepare_prefix
say "set-up done"
