#!/usr/bin/env bash
# Prints, in deb822 form, the deb-src entries for the archives that this machine's apt already
# uses for the given binary packages: for each enabled `deb` source (one-line lists and deb822
# .sources files alike) whose suites apt-cache madison names for a package, a deb-src entry with
# the same address, those suites, the same components and the same signing key.
# apt insists that every entry of one archive and suite agrees on the options that decide how
# its Release file is checked (Signed-By, Check-Valid-Until and the like), so those are carried
# over as they stand. A source that switches a signature check off (trusted=yes, allow-insecure
# and the like) is left out with a word on stderr: its entry would have to switch it off too,
# and the source packages are to be checked against the archive's signatures.
#
#   tools/deb-src-entry.sh [--etc DIR] [--madison FILE] PACKAGE...
#
# --etc DIR       read DIR/sources.list and DIR/sources.list.d/ instead of apt's own files
# --madison FILE  take `apt-cache madison PACKAGE...` output from FILE instead of asking apt
#
# Needs no root and no network. A broken or empty configuration, or one that serves none of
# the packages, ends with status 1 and says why on stderr. tools/windows-deps.sh writes what
# this prints for the expat sources.
set -euo pipefail

usage() {
  echo "usage: $0 [--etc DIR] [--madison FILE] PACKAGE..." >&2
  exit 2
}

list='' parts='' madison=''
while [ $# -gt 0 ]; do
  case $1 in
    --etc) [ $# -ge 2 ] || usage; list=$2/sources.list; parts=$2/sources.list.d; shift 2 ;;
    --madison) [ $# -ge 2 ] || usage; madison=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || usage

if [ -z "$list" ]; then
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
fi
parts=${parts%/}

# apt reads sources.list first, then the parts folder's .list and .sources files in name order.
files=()
if [ -f "$list" ]; then files+=("$list"); fi
for f in "$parts"/*; do
  case $f in *.list | *.sources) if [ -f "$f" ]; then files+=("$f"); fi ;; esac
done

if [ -n "$madison" ]; then
  served=$(cat "$madison")
else
  served=$(apt-cache madison "$@" 2>/dev/null || true)
fi

# The program stands in single quotes: no apostrophe in it, comments included.
printf '%s\n' "$served" | awk -v packages="$*" -v places="$list and $parts/" '
function trim(s) { sub(/^[ \t\n]+/, "", s); sub(/[ \t\n]+$/, "", s); return s }
function words(s) { s = trim(s); gsub(/[ \t\n]+/, " ", s); return s }
# An address as apt-cache madison shows it: no trailing slash, no credentials.
function site(u) { sub(/\/+$/, "", u); sub(/:\/\/[^\/@]*@/, "://", u); return u }
# A suite as madison shows it: a flat repository "./" shows as ".".
function suite_key(s) { if (s != "/") sub(/\/$/, "", s); return s }
function fail(message) {
  print "deb-src-entry: " message > "/dev/stderr"
  failed = 1
  exit 1
}

# The options that decide how the Release file of an archive is checked, by their deb822
# names; the one-line form spells them in lower case. The last four switch checks off when
# not "no".
BEGIN {
  n = split("Signed-By Check-Valid-Until Valid-Until-Min Valid-Until-Max Check-Date" \
            " Date-Max-Future InRelease-Path Trusted Allow-Insecure Allow-Weak" \
            " Allow-Downgrade-To-Insecure", release_option, " ")
  for (i = 1; i <= n; i++) release_key[i] = tolower(release_option[i])
  release_options = n
  loosening["trusted"] = loosening["allow-insecure"] = loosening["allow-weak"] = 1
  loosening["allow-downgrade-to-insecure"] = 1
}

# The option lines to carry over from the options of a source (opt[lower-case name] = value); sets
# `loose` to the first option that switches a check off, or "" when none does.
function carried(opt,    i, k, v, lines) {
  lines = ""
  loose = ""
  for (i = 1; i <= release_options; i++) {
    k = release_key[i]
    if (!(k in opt)) continue
    v = opt[k]
    # A value may span lines (an inline key); its first line may be empty.
    if (v !~ /\n/) v = trim(v)
    if ((k in loosening) && loose == "" && tolower(v) !~ /^(no|false|off|without|disable|0)$/)
      loose = k "=" v
    lines = lines release_option[i] ":" (v ~ /^\n/ ? "" : " ") v "\n"
  }
  return lines
}

# One deb source: address, its suites (space-separated), components, the option lines to carry
# over and what switches a check off. Keeps the suites that serve a package and are not taken
# by an earlier entry.
function add(where, uri, suites, components, options, loose,    n, s, i, k, kept) {
  sources++
  n = split(suites, s, " ")
  kept = ""
  for (i = 1; i <= n; i++) {
    k = site(uri) " " suite_key(s[i])
    if ((k in served) && !(k in taken)) kept = kept (kept == "" ? "" : " ") s[i]
  }
  if (kept == "") return
  if (loose != "") {
    print "deb-src-entry: leaves out " where " (" loose "): apt would not check its sources" \
          " against the signatures of the archive" > "/dev/stderr"
    left_out = left_out (left_out == "" ? "" : ", ") where " (" loose ")"
    return
  }
  n = split(kept, s, " ")
  for (i = 1; i <= n; i++) taken[site(uri) " " suite_key(s[i])] = 1
  out = out (out == "" ? "" : "\n") "# derived from " where "\nTypes: deb-src\nURIs: " uri \
        "\nSuites: " kept "\n"
  if (components != "") out = out "Components: " components "\n"
  out = out options
}

# The deb822 stanza read so far, if any, taken as a source.
function flush(    where, n, u, i, options) {
  if (!stanza) return
  where = stanza_where
  stanza = 0
  if (!("types" in field) || !("uris" in field) || !("suites" in field))
    fail(where ": a source needs Types, URIs and Suites")
  if (tolower(trim(field["enabled"])) != "no" && (" " words(field["types"]) " ") ~ / deb /) {
    options = carried(field)
    n = split(words(field["uris"]), u, " ")
    for (i = 1; i <= n; i++)
      add(where, u[i], words(field["suites"]), words(field["components"]), options, loose)
  }
  for (i in field) delete field[i]
  last = ""
}

# apt-cache madison: " package | version | address suite/component architecture Packages".
FILENAME == "-" {
  if (split($0, f, "|") < 3) next
  n = split(trim(f[3]), w, /[ \t]+/)
  if (n < 3 || w[n] != "Packages") next
  suite = w[2]
  sub(/\/[^\/]*$/, "", suite)
  served[site(w[1]) " " suite] = 1
  any_served = 1
  next
}

FNR == 1 { flush() }

FILENAME ~ /\.sources$/ {
  if ($0 ~ /^#/) next
  if ($0 ~ /^[ \t]*$/) { flush(); next }
  if ($0 ~ /^[ \t]/) {
    if (last == "") fail(FILENAME ":" FNR ": a continuation line outside a field")
    field[last] = field[last] "\n" $0
    next
  }
  c = index($0, ":")
  if (c < 2) fail(FILENAME ":" FNR ": not a field (Name: value)")
  if (!stanza) { stanza = 1; stanza_where = FILENAME ":" FNR }
  last = tolower(substr($0, 1, c - 1))
  field[last] = trim(substr($0, c + 1))
  next
}

# One-line form: deb [ option=value ... ] address suite [component ...]
{
  line = $0
  sub(/#.*/, "", line)
  n = split(trim(line), w, /[ \t]+/)
  if (n == 0) next
  where = FILENAME ":" FNR
  if (w[1] != "deb" && w[1] != "deb-src") fail(where ": an entry starts with deb or deb-src")
  i = 2
  opts = ""
  if (substr(w[i], 1, 1) == "[") {
    closed = 0
    for (; i <= n; i++) {
      opts = opts " " w[i]
      if (w[i] ~ /\]$/) { closed = 1; i++; break }
    }
    if (!closed) fail(where ": options opened with [ are not closed with ]")
    gsub(/[][]/, " ", opts)
  }
  if (n - i < 1) fail(where ": an entry needs an address and a suite")
  if (w[1] != "deb") next
  for (k in opt) delete opt[k]
  m = split(trim(opts), o, /[ \t]+/)
  for (k = 1; k <= m; k++) {
    eq = index(o[k], "=")
    if (eq > 1) opt[tolower(substr(o[k], 1, eq - 1))] = substr(o[k], eq + 1)
  }
  options = carried(opt)
  components = ""
  for (j = i + 2; j <= n; j++) components = components (components == "" ? "" : " ") w[j]
  add(where, w[i], w[i + 1], components, options, loose)
}

END {
  if (failed) exit 1
  flush()
  if (!sources) fail("no enabled deb source in " places)
  if (!any_served)
    fail("apt knows no archive that serves " packages ": run apt-get update, then this again")
  if (out == "" && left_out != "")
    fail("the only deb sources in " places " that serve " packages " do not check signatures (" \
         left_out "); add a deb-src entry (Types: deb-src, with the URIs, Suites, Components and" \
         " Signed-By of a signed archive that serves them) to " places)
  if (out == "")
    fail("none of the deb sources in " places " serves " packages \
         "; add a deb-src entry (Types: deb-src, with the URIs, Suites, Components and" \
         " Signed-By of the archive that serves them) to " places)
  printf "%s", out
}
' - "${files[@]}"
