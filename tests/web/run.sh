#!/usr/bin/env bash
# The browser build's tests (make test-web, part of make test):
#   1. the site played in Debian's Chromium by browser-test.js (puppeteer-core, installed here
#      by `npm ci` from the lock file, with no browser download), screenshots in BUILD_WEB/shots,
#      the figures in BUILD_WEB/figures.json;
#   2. the golden replays played by the browser build's program (replays.sh).
#
#   tests/web/run.sh BUILD_WEB NATIVE_BUILD
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "${1:?usage: run.sh BUILD_WEB NATIVE_BUILD}" && pwd)
native=$(cd "${2:?}" && pwd)

# puppeteer-core, as pinned by the lock file; again only when the lock file changed.
stamp="$here/node_modules/.velkarion-lock"
if [ ! -f "$stamp" ] || ! cmp -s "$stamp" "$here/package-lock.json"; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || exit 1
  cp "$here/package-lock.json" "$stamp"
fi

failed=0
started=$(date +%s)
echo "== the site in Chromium"
node "$here/browser-test.js" --site "$out/site" --shots "$out/shots" \
  --figures "$out/figures.json" || failed=1
echo "   ($(($(date +%s) - started)) s)"
echo "== the golden replays in the browser build"
"$here/replays.sh" "$out/cmake/velkarion.js" "$native/Resources" || failed=1
exit $failed
