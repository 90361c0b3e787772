#!/usr/bin/env bash
# The real-browser test of quellith-web (see view_test.mjs). Installs playwright-core from
# the committed lock file when it is missing; the browser is Debian's chromium, never a
# download. Arguments: the server, web viewer and headless client binaries.
# The screenshot goes to the working directory, or to docs/web-view.png with
# QUELLITH_UPDATE_SCREENSHOT=1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in node npm /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "browser test: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [[ ! -f "$here/node_modules/playwright-core/package.json" || "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]]; then
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
screenshot="$PWD/web-view.png"
if [[ "${QUELLITH_UPDATE_SCREENSHOT:-0}" == 1 ]]; then screenshot="$root/docs/web-view.png"; fi
exec node "$here/view_test.mjs" "$1" "$2" "$3" "$root/tests/fixtures/mods/web_bots/mod.as" "$screenshot"
