#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the server,
# and builds the project's own copy of ODE (see README: "Why ODE is built from source").
# Safe to run again: it only installs what is missing and reuses the ODE cache.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config dpkg-dev
          libode-dev libenet-dev libinih-dev angelscript-dev libirrlicht-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev clang-tidy clang-format
          libcpp-httplib-dev prometheus-cpp-dev nlohmann-json3-dev chromium)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser test runs on Node; a machine that already has Node with npm keeps it.
if ! command -v npm >/dev/null; then
  for p in nodejs npm; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

ODE_VERSION=0.16.2
# QUELLITH_ODE_FLAGS (optional) builds ODE with other compiler flags into its own cache
# directory, named after them; the default build stays portable and keeps its directory.
ODE_FLAGS="${QUELLITH_ODE_FLAGS:--O2}"
ODE_SUFFIX=""
if [ "$ODE_FLAGS" != "-O2" ]; then
  ODE_SUFFIX="$(printf '%s' "$ODE_FLAGS" | sed 's/[^A-Za-z0-9=.+-]\+/_/g')"
fi
ODE_CACHE="${QUELLITH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quellith}/ode-${ODE_VERSION}${ODE_SUFFIX}"
if [ ! -f "$ODE_CACHE/lib/libode.a" ]; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The source entries mirror the machine's own deb entries, whatever mirror it uses.
    echo "setup: adding Debian source entries derived from the configured apt sources"
    codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    entries="$("$(dirname "$0")/deb_src_entries.sh" --sources /etc/apt "$codename")"
    if [ -n "$entries" ]; then
      printf '%s\n' "$entries" | $SUDO tee /etc/apt/sources.list.d/quellith-deb-src.sources >/dev/null
    fi
    entries="$("$(dirname "$0")/deb_src_entries.sh" --list /etc/apt "$codename")"
    if [ -n "$entries" ]; then
      printf '%s\n' "$entries" | $SUDO tee /etc/apt/sources.list.d/quellith-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
  fi
  work="$(mktemp -d)"
  echo "setup: building ODE ${ODE_VERSION} (double precision, no debug assertions, $ODE_FLAGS) into $ODE_CACHE"
  (
    cd "$work"
    apt-get source -qq "ode=2:${ODE_VERSION}-1" >/dev/null 2>&1 || apt-get source -qq ode >/dev/null 2>&1
    cd ode-${ODE_VERSION}
    ./configure -q --prefix="$ODE_CACHE" --enable-double-precision --with-trimesh=opcode \
      --enable-static --disable-shared --disable-asserts --disable-demos \
      --enable-libccd --with-libccd=internal --with-pic CFLAGS="$ODE_FLAGS" CXXFLAGS="$ODE_FLAGS" >/dev/null
    make -s -j"$(nproc)" >/dev/null 2>&1
    make -s install >/dev/null 2>&1
  )
  rm -rf "$work"
fi
echo "$ODE_CACHE"
