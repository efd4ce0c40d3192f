#!/usr/bin/env bash
# Rings every composition in examples/ and writes what the command line prints beside it
# (NAME.out), without the header line, whose date changes. Run after a reviewed change to
# the output, then read the differences before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${CLI:-build/app/tollmarch-cli}
for f in examples/*.txt; do
  "$cli" ring "$f" 2>/dev/null | tail -n +2 > "${f%.txt}.out"
done
echo "regenerated $(ls examples/*.out | wc -l) expected outputs"
