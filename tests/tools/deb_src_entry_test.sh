#!/usr/bin/env bash
# tools/deb-src-entry.sh on sample apt configurations in a temporary folder: the deb-src
# entries it prints for one-line and deb822 sources, and its refusals of broken, empty and
# non-serving ones. No network and no root: apt's files and madison's answer are given.
#
#   deb_src_entry_test.sh path/to/deb-src-entry.sh
set -uo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A fresh apt folder for one case: $etc/sources.list and $etc/sources.list.d/.
fresh() {
  etc=$tmp/$1
  mkdir -p "$etc/sources.list.d"
}

# Runs the script on $etc with a madison answer and packages; what it prints must be stdin.
expect_printed() {
  local name=$1 madison=$2 expected actual
  shift 2
  expected=$(cat)
  if ! actual=$("$script" --etc "$etc" --madison "$madison" "$@" 2>"$tmp/$name.err"); then
    fail "$name: refused: $(cat "$tmp/$name.err")"
  elif [ "$actual" != "$expected" ]; then
    fail "$name: printed"
    diff <(echo "$expected") <(echo "$actual") >&2
  fi
}

# madison's answer for an archive that serves libexpat1 from bookworm/main.
served_by_mirror=$tmp/served-by-mirror
cat >"$served_by_mirror" <<'EOF'
 libexpat1 | 2.5.0-1+deb12u2 | http://mirror.example/debian bookworm/main amd64 Packages
EOF

# --- Both forms together: what is kept, what is dropped --------------------------------------
fresh mixed
cat >"$etc/sources.list" <<'EOF'
# the main archive
deb [ arch=amd64 signed-by=/usr/share/keyrings/example-archive.gpg ] http://mirror.example/debian/ bookworm main contrib  # a note
deb http://sources-only.example/debian bookworm main
deb [trusted=yes] http://other.example/apt stable main
deb http://mirror.example/debian bookworm-updates main

EOF
cat >"$etc/sources.list.d/security.sources" <<'EOF'
# security updates
Types: deb
URIs: http://security.mirror.example/debian-security
Suites: bookworm-security
Components: main
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZexample
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb deb-src
URIs: http://disabled.mirror.example/debian
Suites: bookworm
Components: main
Enabled: no
EOF
cat >"$etc/sources.list.d/again.list" <<'EOF'
deb http://mirror.example/debian bookworm main
EOF
cat >"$etc/sources.list.d/old.list.disabled" <<'EOF'
deb http://ignored.example/debian bookworm main
EOF
cat >"$tmp/madison-mixed" <<'EOF'
 libexpat1 | 2.5.0-1+deb12u9 | http://security.mirror.example/debian-security bookworm-security/main amd64 Packages
 libexpat1 | 2.5.0-1+deb12u2 | http://mirror.example/debian bookworm/main amd64 Packages
 libexpat1 | 2.6.0-1 | http://other.example/apt stable/main amd64 Packages
 libexpat1 | 2.5.0-1 | http://disabled.mirror.example/debian bookworm/main amd64 Packages
 libexpat1 | 2.5.0-1 | http://ignored.example/debian bookworm/main amd64 Packages
     expat | 2.5.0-1+deb12u2 | http://sources-only.example/debian bookworm/main Sources
EOF
expect_printed mixed "$tmp/madison-mixed" libexpat1 expat <<EOF
# derived from $etc/sources.list:2
Types: deb-src
URIs: http://mirror.example/debian/
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/example-archive.gpg

# derived from $etc/sources.list.d/security.sources:2
Types: deb-src
URIs: http://security.mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZexample
 -----END PGP PUBLIC KEY BLOCK-----
EOF
# The archive that is not checked against signatures is left out, and said so.
grep -qF "leaves out $etc/sources.list:4 (trusted=yes)" "$tmp/mixed.err" ||
  fail "mixed: said '$(cat "$tmp/mixed.err")' of the trusted=yes source"

# --- Each form alone, with several suites of which some serve ---------------------------------
fresh deb822-only
cat >"$etc/sources.list.d/debian.sources" <<'EOF'
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/example-archive.gpg
check-date: no
Trusted: no
Architectures: amd64
Allow-Weak: no
Check-Valid-Until: no
EOF
# apt refuses entries of one archive and suite whose Release checks differ, so those options
# are carried as they stand (in one order), the others are not.
expect_printed deb822-alone "$served_by_mirror" libexpat1 <<EOF
# derived from $etc/sources.list.d/debian.sources:1
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/example-archive.gpg
Check-Valid-Until: no
Check-Date: no
Trusted: no
Allow-Weak: no
EOF

fresh one-line-only
cat >"$etc/sources.list" <<'EOF'
deb [signed-by=/usr/share/keyrings/example-archive.gpg check-valid-until=no] http://mirror.example/debian bookworm main
deb [signed-by=/usr/share/keyrings/example-archive.gpg] http://mirror.example/debian bookworm-updates main
EOF
printf 'deb http://mirror.example/debian bookworm main non-free\n' >"$etc/sources.list.d/extra.list"
expect_printed one-line-alone "$served_by_mirror" libexpat1 <<EOF
# derived from $etc/sources.list:1
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/example-archive.gpg
Check-Valid-Until: no
EOF

# --- Refusals: case name | sources.list | a .sources file | madison file | what stderr names -----
refuse() {
  local name=$1 list=$2 sources=$3 madison=$4 message=$5 out err
  fresh "$name"
  if [ -n "$list" ]; then printf '%s\n' "$list" >"$etc/sources.list"; fi
  if [ -n "$sources" ]; then printf '%s\n' "$sources" >"$etc/sources.list.d/broken.sources"; fi
  if out=$("$script" --etc "$etc" --madison "$madison" libexpat1 expat 2>"$tmp/$name.err"); then
    fail "$name: accepted"
  fi
  err=$(cat "$tmp/$name.err")
  [ -z "$out" ] || fail "$name: printed '$out' beside its refusal"
  [[ $err == *"$message"* ]] || fail "$name: said '$err', not '$message'"
}
good='deb http://mirror.example/debian bookworm main'
refuse empty '' '' "$served_by_mirror" 'no enabled deb source in'
refuse comments-only '# deb http://mirror.example/debian bookworm main' '' "$served_by_mirror" \
  'no enabled deb source in'
refuse sources-only 'deb-src http://mirror.example/debian bookworm main' \
  $'Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm\nComponents: main\nEnabled: no' \
  "$served_by_mirror" 'no enabled deb source in'
refuse unclosed-options 'deb [arch=amd64 http://mirror.example/debian bookworm main' '' "$served_by_mirror" \
  'sources.list:1: options opened with [ are not closed'
refuse no-suite "$good"$'\ndeb http://mirror.example/debian' '' "$served_by_mirror" \
  'sources.list:2: an entry needs an address and a suite'
refuse unknown-type 'dbe http://mirror.example/debian bookworm main' '' "$served_by_mirror" \
  'sources.list:1: an entry starts with deb or deb-src'
refuse stanza-without-uris "$good" $'Types: deb\nSuites: bookworm\nComponents: main' "$served_by_mirror" \
  'broken.sources:1: a source needs Types, URIs and Suites'
refuse not-a-field "$good" $'Types: deb\nthis is not a field' "$served_by_mirror" \
  'broken.sources:2: not a field'
refuse stray-continuation "$good" $' main\nTypes: deb' "$served_by_mirror" \
  'broken.sources:1: a continuation line outside a field'
: >"$tmp/nothing-served"
refuse apt-knows-nothing "$good" '' "$tmp/nothing-served" 'apt knows no archive that serves libexpat1 expat'
refuse only-unchecked-archives-serve 'deb [allow-insecure=yes] http://mirror.example/debian bookworm main' \
  $'Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm\nComponents: main\nTrusted: yes' \
  "$served_by_mirror" 'that serve libexpat1 expat do not check signatures'
refuse serves-elsewhere 'deb http://other.example/debian bookworm main' '' "$served_by_mirror" \
  'none of the deb sources in'
refuse serves-elsewhere-says-what-to-add 'deb http://other.example/debian bookworm main' '' \
  "$served_by_mirror" 'add a deb-src entry (Types: deb-src'

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all cases passed"
