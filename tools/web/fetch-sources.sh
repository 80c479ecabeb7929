#!/usr/bin/env bash
# Downloads and unpacks Debian source packages into DEST, without touching the machine's apt
# configuration: the deb-src twins of the configured Debian entries go into a temporary
# sources file that only this script's apt calls read (private lists and cache folders), and
# the whole temporary folder is removed afterwards.
#
#   tools/web/fetch-sources.sh DEST PACKAGE...
#
# Each PACKAGE is unpacked into DEST/PACKAGE. When a file of the newest version of a package
# is missing on the mirror, the older versions the index offers are tried in turn.
set -euo pipefail

dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/parts" "$tmp/lists/partial" "$tmp/cache/archives/partial"
: >"$tmp/sources.list"

# deb-src twins of the enabled Debian entries (one-line and deb822 files alike).
python3 - "$tmp/parts/web-src.sources" <<'PY'
import glob, re, sys

out = []
def debian(uri):
    return "/debian" in uri

for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)$", line)
        if not m or not debian(m.group(2)):
            continue
        opts = m.group(1) or ""
        signed = re.search(r"signed-by=(\S+?)[\s\]]", opts)
        stanza = ["Types: deb-src", "URIs: " + m.group(2), "Suites: " + m.group(3),
                  "Components: " + m.group(4)]
        if signed:
            stanza.append("Signed-By: " + signed.group(1))
        out.append("\n".join(stanza))

for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        continue
    for block in re.split(r"\n\s*\n", text):
        fields = {}
        for line in block.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        if not any(debian(u) for u in fields.get("uris", "").split()):
            continue
        stanza = ["Types: deb-src", "URIs: " + fields["uris"], "Suites: " + fields.get("suites", ""),
                  "Components: " + fields.get("components", "")]
        if "signed-by" in fields:
            stanza.append("Signed-By: " + fields["signed-by"])
        out.append("\n".join(stanza))

if not out:
    sys.exit("no Debian package source is configured in /etc/apt")
open(sys.argv[1], "w").write("\n\n".join(out) + "\n")
PY

apt_opts=(
  -o "Dir::Etc::SourceList=$tmp/sources.list"
  -o "Dir::Etc::SourceParts=$tmp/parts"
  -o "Dir::State::Lists=$tmp/lists"
  -o "Dir::Cache=$tmp/cache"
  -o "APT::Sandbox::User=$(id -un)"
  -o "Debug::NoLocking=1"
  -qq
)
echo "Reading the Debian source index (temporary, private to this script)"
apt-get "${apt_opts[@]}" update

for pkg in "$@"; do
  if [ -d "$dest/$pkg" ]; then continue; fi
  work="$tmp/src-$pkg"
  mkdir -p "$work"
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq)
  if [ -z "$versions" ]; then
    echo "fetch-sources: no source package $pkg" >&2
    exit 1
  fi
  got=""
  for v in $versions; do
    if (cd "$work" && apt-get "${apt_opts[@]}" source "$pkg=$v" >"$work/log" 2>&1); then
      got=$v
      break
    fi
    echo "fetch-sources: $pkg $v did not download, trying an older version" >&2
    find "$work" -mindepth 1 -maxdepth 1 ! -name log -exec rm -rf {} +
  done
  if [ -z "$got" ]; then
    cat "$work/log" >&2
    echo "fetch-sources: no version of $pkg downloads" >&2
    exit 1
  fi
  tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$tree" "$dest/$pkg"
  echo "$got" >"$dest/$pkg/.debian-version"
  echo "  $pkg $got"
done
