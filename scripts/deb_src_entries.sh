#!/usr/bin/env bash
# Prints deb-src entries derived from the machine's own apt sources: the same URIs,
# components and options as its deb entries, for the suites of this release (CODENAME
# and CODENAME-*). Repositories of other suites (third-party ones often publish no
# sources) are left out, so the new entries never break apt-get update.
#
#   deb_src_entries.sh --sources APT_DIR CODENAME   # deb822 stanzas from *.sources files
#   deb_src_entries.sh --list APT_DIR CODENAME      # one-line entries from sources.list and *.list
set -euo pipefail
format="$1" apt_dir="$2" codename="$3"

sources_files() { compgen -G "$apt_dir/sources.list.d/*.sources" || true; }
list_files() {
  [ -f "$apt_dir/sources.list" ] && echo "$apt_dir/sources.list"
  compgen -G "$apt_dir/sources.list.d/*.list" || true
}

# deb822: one stanza per paragraph; comment lines are dropped, continuation lines (a
# multi-line Signed-By key) follow their field.
derive_sources() {
  awk -v codename="$codename" '
    function release_suite(s) { return s == codename || index(s, codename "-") == 1 }
    BEGIN { RS = ""; FS = "\n" }
    {
      types = ""; suites = ""; enabled = "yes"; kept = ""; keep_field = 0
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^#/) continue
        if (line ~ /^[ \t]/) { if (keep_field) kept = kept line "\n"; continue }
        key = tolower(line); sub(/:.*/, "", key)
        value = line; sub(/^[^:]*:[ \t]*/, "", value)
        keep_field = 0
        if (key == "types") types = " " value " "
        else if (key == "suites") suites = value
        else if (key == "enabled") enabled = tolower(value)
        else { kept = kept line "\n"; keep_field = 1 }
      }
      if (enabled == "no" || types !~ / deb / || types ~ / deb-src /) next
      n = split(suites, list, /[ \t]+/); chosen = ""
      for (j = 1; j <= n; j++) if (list[j] != "" && release_suite(list[j])) chosen = chosen (chosen == "" ? "" : " ") list[j]
      if (chosen == "") next
      printf "%sTypes: deb-src\nSuites: %s\n%s", (printed++ ? "\n" : ""), chosen, kept
    }' "$@"
}

# One-line format: "deb [options] URI SUITE COMPONENT..."
derive_list() {
  awk -v codename="$codename" '
    function release_suite(s) { return s == codename || index(s, codename "-") == 1 }
    $1 != "deb" { next }
    {
      rest = $0; sub(/^[ \t]*deb[ \t]+/, "", rest)
      options = ""
      if (rest ~ /^\[/) { options = rest; sub(/\].*/, "]", options); sub(/^\[[^]]*\][ \t]*/, "", rest) }
      split(rest, field, /[ \t]+/)
      if (!release_suite(field[2])) next
      print "deb-src " (options == "" ? "" : options " ") rest
    }' "$@"
}

case "$format" in
  --sources) files="$(sources_files)"; [ -z "$files" ] || derive_sources $files ;;
  --list) files="$(list_files)"; [ -z "$files" ] || derive_list $files ;;
  *) echo "usage: $0 --sources|--list APT_DIR CODENAME" >&2; exit 64 ;;
esac
