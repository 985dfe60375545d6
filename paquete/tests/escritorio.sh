#!/usr/bin/env bash
# The desktop entry and the file types: the entry passes desktop-file-validate, the MIME XML is
# well-formed and builds a database in which .pzb and .qzb are ZEB!'s types, both RTF, and the
# entry hands vorn exactly those types.
#   escritorio.sh PACKAGING_FOLDER
set -euo pipefail
carpeta=$1
fallar() {
  echo "FAIL: $*" >&2
  exit 1
}

desktop-file-validate "$carpeta/zeb.desktop" || fallar "zeb.desktop is not a valid desktop entry"
xmllint --noout "$carpeta/zeb.xml" || fallar "zeb.xml is not well-formed"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/mime/packages"
cp "$carpeta/zeb.xml" "$tmp/mime/packages/"
XDG_DATA_DIRS="$tmp" update-mime-database "$tmp/mime" > "$tmp/avisos" 2>&1 || { cat "$tmp/avisos" >&2; fallar "update-mime-database failed"; }
[ -s "$tmp/avisos" ] && { cat "$tmp/avisos" >&2; fallar "update-mime-database complained about zeb.xml"; }

grep -q 'type="application/rtf"' /usr/share/mime/packages/freedesktop.org.xml ||
  fallar "application/rtf is not a type of this machine's MIME database"
for par in 'application/x-zeb-program *.pzb' 'application/x-zeb-goal *.qzb'; do
  tipo=${par% *} patron=${par#* }
  grep -qxF "$tipo:$patron" <(cut -d: -f1 --complement "$tmp/mime/globs2") || fallar "no glob $patron for $tipo"
  grep -qxF "$tipo application/rtf" "$tmp/mime/subclasses" || fallar "$tipo is not a subclass of application/rtf"
done
declarados=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$carpeta/zeb.xml" | sort | tr '\n' ';')
manejados=$(sed -n 's/^MimeType=//p' "$carpeta/zeb.desktop" | tr ';' '\n' | grep . | sort | tr '\n' ';')
[ "$declarados" = "$manejados" ] || fallar "zeb.desktop handles '$manejados', zeb.xml declares '$declarados'"
grep -qx 'Exec=vorn %F' "$carpeta/zeb.desktop" || fallar "the entry does not start vorn with the files"
