#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree is not as clang-format (.clang-format) lays it out.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
mapfile -t files < <(find apps bench engine frontend game multiplayer platform tests \
    -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files formatted"
