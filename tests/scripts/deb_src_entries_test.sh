#!/usr/bin/env bash
# The deb-src entries that setup derives from a machine's apt sources, in both formats.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/deb_src_entries.sh"
apt="$(mktemp -d)"
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/sources.list.d"

cat >"$apt/sources.list.d/release.sources" <<'SRC'
Types: deb
# a comment inside a stanza
URIs: file:/srv/mirror/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: file:/srv/vendor/apt
Suites: nodistro
Components: main

Types: deb
URIs: file:/srv/debian-security
Suites: bookworm-security
Components: main
Enabled: no

Types: deb deb-src
URIs: file:/srv/both/debian
Suites: bookworm
Components: main
SRC
cat >"$apt/sources.list.d/keyed.sources" <<'SRC'
types: deb
uris: file:/srv/debian
suites: bookworm-backports cloud-sdk-bookworm
components: main
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 -----END PGP PUBLIC KEY BLOCK-----
SRC
echo "Types: deb" >"$apt/sources.list.d/old.sources.disabled"
cat >"$apt/sources.list" <<'SRC'
# deb file:/srv/commented/debian bookworm main
deb file:/srv/mirror/debian bookworm main
  deb [signed-by=/usr/share/keyrings/k.gpg arch=amd64] file:/srv/mirror/debian-security bookworm-security main non-free
deb file:/srv/vendor/apt cloud-sdk-bookworm main
deb-src file:/srv/mirror/debian bookworm main
SRC
echo "deb file:/srv/debian bookworm-updates main" >"$apt/sources.list.d/local.list"

# Files in name order (keyed before release).
expected_sources='Types: deb-src
Suites: bookworm-backports
uris: file:/srv/debian
components: main
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
Suites: bookworm bookworm-updates
URIs: file:/srv/mirror/debian
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
expected_list='deb-src file:/srv/mirror/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/k.gpg arch=amd64] file:/srv/mirror/debian-security bookworm-security main non-free
deb-src file:/srv/debian bookworm-updates main'

failed=0
check() {
  local name="$1" expected="$2" actual="$3"
  if [ "$expected" != "$actual" ]; then
    echo "FAIL $name"; diff <(echo "$expected") <(echo "$actual") || true; failed=1
  else
    echo "ok   $name"
  fi
}
check "deb822 stanzas" "$expected_sources" "$("$script" --sources "$apt" bookworm)"
check "one-line entries" "$expected_list" "$("$script" --list "$apt" bookworm)"
empty="$(mktemp -d)"
check "no sources at all" "" "$("$script" --sources "$empty" bookworm)$("$script" --list "$empty" bookworm)"
rmdir "$empty"
exit "$failed"
