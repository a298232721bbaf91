#!/usr/bin/env bash
# Installs what the builds, tests and demo need, prepares the private Wine
# prefix and builds everything. Safe to run again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_packages "${TEST_PACKAGES[@]}"
build_all
ensure_display
prepare_prefix
say "set-up done"
