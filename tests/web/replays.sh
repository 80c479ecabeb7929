#!/usr/bin/env bash
# The golden replays (recorded by the desktop host, tests/hosts/replays/) played by the browser
# build's program under node: every hash the native game reached along a replay and at its end
# must be reached by the WebAssembly game too.
#
#   tests/web/replays.sh NODE_PROGRAM RESOURCES
#
# NODE_PROGRAM is build-web/cmake/velkarion.js; RESOURCES the native build's content folder.
set -uo pipefail

program=${1:?usage: replays.sh NODE_PROGRAM RESOURCES}
resources=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for script in "$here"/../hosts/replays/*.txt; do
  name=$(basename "$script" .txt)
  started=$(date +%s)
  SDL_AUDIODRIVER=dummy node --no-experimental-fetch "$program" --headless \
    --resources "$resources" --settings "$tmp/$name.xml" --script "$script" \
    >"$tmp/$name.out" 2>"$tmp/$name.err"
  status=$?
  # Each line is the driver's answer to one of the replay's hash checks.
  checks=$(grep -c . "$tmp/$name.out")
  matched=$(grep -c '"match":true' "$tmp/$name.out")
  wanted=$(grep -c '^hash ' "$script")
  if [ "$status" -eq 0 ] && [ "$checks" -eq "$wanted" ] && [ "$matched" -eq "$wanted" ]; then
    echo "  ok   replay $name: $matched of $wanted hashes as natively ($(($(date +%s) - started)) s)"
  else
    echo "  FAIL replay $name: status $status, $matched of $wanted hashes matched"
    grep -v '"match":true' "$tmp/$name.out" | head -n 3 | sed 's/^/       /'
    tail -n 5 "$tmp/$name.err" | sed 's/^/       /'
    failed=1
  fi
done
exit $failed
