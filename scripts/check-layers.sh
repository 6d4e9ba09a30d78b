#!/usr/bin/env bash
# Checks every include against the folders' DEPS files (see scripts/check_layers.py).
exec python3 "$(dirname "$0")/check_layers.py" "$@"
