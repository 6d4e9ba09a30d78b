#!/usr/bin/env bash
# Fails naming every C++ file of src/, tests/, bench/ and fuzz/ that the repository's
# .clang-format would change (clang-format 14, the version the style is written for).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' | xargs -0 clang-format-14 --dry-run --Werror
echo "format: every C++ file keeps .clang-format"
