#!/usr/bin/env bash
# The Debian package end to end, short of installing it: built with cpack, unpacked with dpkg-deb
# into a root of its own, and its programs run from there through the links in usr/bin by a user
# who can't write the application folder (nobody, when the tests run as root).
#   paquete.sh construir BUILD SOURCES VERSION SWIPL_VERSION   build, check and unpack the package
#   paquete.sh vornrun BUILD                                   run a goal with the unpacked vornrun
#   paquete.sh vornEXE BUILD                                   the unpacked vornEXE on a hand-off
#   paquete.sh documentos BUILD                                the manual, its examples, the man pages
#   paquete.sh limpiar BUILD
set -euo pipefail

accion=$1
build=$2
registro="$build/paquete/raiz_prueba"   # holds the path of the test's folder

fallar() {
  echo "FAIL: $*" >&2
  exit 1
}

# The test's folder: cpack's output, the unpacked root and the files the runs read.
carpeta() {
  [ -f "$registro" ] || fallar "the package was not built: run the test paquete_construir first"
  cat "$registro"
}

# Runs a command as a user who can't write the unpacked folder, in a clean environment.
como_usuario() {
  local base=(env -i "PATH=$raiz/usr/bin:/usr/bin:/bin" LANG=C.UTF-8)
  if [ "$(id -u)" -eq 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "${base[@]}" HOME=/nonexistent "$@"
  else
    "${base[@]}" HOME="${HOME:-/nonexistent}" "$@"
  fi
}

# Every file of the unpacked root with its size, time and mode: a run must change none of them.
foto() {
  (cd "$raiz" && find . -printf '%p %s %T@ %m\n' | sort)
}

case $accion in
construir)
  fuentes=$3 version=$4 version_swipl=$5
  [ -f "$registro" ] && rm -rf "$(cat "$registro")"
  tmp=$(mktemp -d --tmpdir zeb_paquete.XXXXXX)
  chmod 755 "$tmp"
  echo "$tmp" > "$registro"
  # cpack first checks that the build is up to date, one make target after another unless told.
  if ! MAKEFLAGS="-j$(nproc)" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" > "$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    fallar "cpack could not build the package"
  fi
  deb="$tmp/cpack/zeb_${version}_amd64.deb"
  [ -f "$deb" ] || fallar "no $(basename "$deb"); cpack made: $(ls "$tmp/cpack")"

  # Run-time dependencies only: Qt's widgets, libswipl's package in the version built against,
  # the fonts; nothing for building or testing.
  [ "$(dpkg-deb -f "$deb" Package)" = zeb ] || fallar "the package is not named zeb"
  [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fallar "the package is not for amd64"
  depende=$(dpkg-deb -f "$deb" Depends)
  IFS=. read -r mayor menor parche <<< "$version_swipl"
  for d in libqt6widgets6 "swi-prolog-core (>= $version_swipl)" \
           "swi-prolog-core (<< $mayor.$menor.$((parche + 1))~)" fonts-liberation2; do
    [[ ", $depende," == *", $d"[\ ,]* ]] || fallar "Depends lacks $d: $depende"
  done
  if grep -Eq -- '-dev\b|gtest|gmock|benchmark|cmake|g\+\+|unrtf|desktop-file-utils|xmllint|libxml2-utils' <<< "$depende"; then
    fallar "Depends names a package for building or testing: $depende"
  fi

  # No postinst or postrm: with a postrm, "apt remove" would keep the package's record until a
  # purge. The prerm clears what an executor left in the application folder.
  guiones=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep . | sort | tr '\n' ' ')
  [ "$guiones" = "control md5sums prerm " ] || fallar "the package's control files are: $guiones"

  dpkg-deb -x "$deb" "$tmp/raiz"
  raiz="$tmp/raiz"
  # The application folder holds the programs, the libraries and each module with its .qlf.
  esperados=(usr/bin/vorn usr/bin/vornEXE usr/bin/vornrun
             usr/lib/zeb/vorn usr/lib/zeb/vornEXE usr/lib/zeb/vornrun
             usr/lib/zeb/libVBSP.so usr/lib/zeb/motor_nativo.so
             usr/share/applications/zeb.desktop usr/share/mime/packages/zeb.xml)
  for lado in 16 24 32 48 64 128 256; do
    esperados+=("usr/share/icons/hicolor/${lado}x${lado}/apps/zeb.png")
  done
  # The manual with its pictures and examples, and the programs' manual pages.
  for f in "$fuentes"/docs/*.md "$fuentes"/docs/*.png; do
    esperados+=("usr/share/doc/zeb/$(basename "$f")")
  done
  while IFS= read -r f; do
    esperados+=("usr/share/doc/zeb/examples/$f")
  done < <(cd "$fuentes/examples" && find . -type f -printf '%P\n')
  for programa in vorn vornEXE vornrun; do
    esperados+=("usr/share/man/man1/$programa.1.gz")
  done
  echo "$fuentes" > "$tmp/fuentes"
  for nombre in $(sed 's/#.*//' "$fuentes/Codigo_interfaz/vornEXE/motor/modulos.txt"); do
    modulo=$nombre.pl
    esperados+=("usr/lib/zeb/$modulo" "usr/lib/zeb/${modulo%.pl}.qlf")
    # A .qlf older than its source would be compiled again at every start, or fail to be.
    if [ "$raiz/usr/lib/zeb/${modulo%.pl}.qlf" -ot "$raiz/usr/lib/zeb/$modulo" ]; then
      fallar "${modulo%.pl}.qlf is older than $modulo in the package"
    fi
  done
  diff <(printf '%s\n' "${esperados[@]}" | sort) <(cd "$raiz" && find . ! -type d -printf '%P\n' | sort) ||
    fallar "the package's files are not the ones expected (< expected, > in the package)"
  for enlace in vorn vornEXE vornrun; do
    [ "$(readlink "$raiz/usr/bin/$enlace")" = "../lib/zeb/$enlace" ] || fallar "usr/bin/$enlace is not a relative link"
  done

  # The shipped vornEXE takes no script. The scripted one, built from the same window, runs in
  # its place from the unpacked folder, on the package's libVBSP and engine.
  if grep -qaF ZEB_VORNEXE_GUION "$raiz/usr/lib/zeb/vornEXE"; then
    fallar "the shipped vornEXE reads a test script"
  fi
  cp "$build/pruebas/guion/vornEXE" "$raiz/usr/lib/zeb/vornEXE_guion"

  mkdir "$tmp/datos"
  printf 'par(0).\nimpar(X) :- !par(X).\n' > "$tmp/datos/par.txt"
  printf 'impar(X).\n' > "$tmp/datos/impar.txt"
  chmod -R a+rX "$tmp/datos"
  chmod -R a-w "$raiz/usr/lib/zeb"
  ;;

vornrun)
  tmp=$(carpeta)
  raiz="$tmp/raiz"
  antes=$(foto)
  salida=$(como_usuario vornrun "$tmp/datos/par.txt" "$tmp/datos/impar.txt" 2> "$tmp/vornrun.err") ||
    { cat "$tmp/vornrun.err" >&2; fallar "vornrun failed"; }
  [ "$salida" = $'X = _A, _A \u2260 0;\nno' ] || fallar "vornrun answered: $salida"
  # A .qlf that the engine would not load prints a warning about compiling it again.
  if grep -qi 'warning' "$tmp/vornrun.err"; then
    cat "$tmp/vornrun.err" >&2
    fallar "vornrun warned"
  fi
  [ "$(foto)" = "$antes" ] || fallar "running vornrun changed the unpacked files"
  ;;

vornEXE)
  # vorn names the run's private folder of hand-off files to vornEXE in this variable. A vornEXE
  # that knows no such variable reads them only from its application folder, which can't take
  # them when it is read-only.
  variable_entrega=ZEB_CARPETA_ENTREGA
  tmp=$(carpeta)
  raiz="$tmp/raiz"
  if ! grep -qaF "$variable_entrega" "$raiz/usr/lib/zeb/vornEXE"; then
    echo "SKIPPED: this vornEXE takes no hand-off folder from $variable_entrega, so it reads the hand-off files only from its application folder, read-only here"
    exit 77
  fi
  # The user's own folder, where vorn would make the hand-off folder and vornEXE remove it.
  usuario="$tmp/usuario"
  entrega="$usuario/entrega" resultado="$usuario/resultado"
  rm -rf "$usuario"
  mkdir "$usuario" "$resultado"
  mkdir -m 700 "$entrega"
  vornrun=("$raiz/usr/bin/vornrun")
  "${vornrun[@]}" --print-program "$tmp/datos/par.txt" > "$entrega/vorn.pl" 2>/dev/null
  "${vornrun[@]}" --print-echo "$tmp/datos/par.txt" > "$entrega/programa.wri" 2>/dev/null
  printf 'impar(X).\r' > "$entrega/pregunta.wri"
  pregunta=$("${vornrun[@]}" --print-goal "$tmp/datos/par.txt" "$tmp/datos/impar.txt" 2>/dev/null)
  if [ "$(id -u)" -eq 0 ]; then chown -R nobody:nogroup "$usuario"; fi
  antes=$(foto)
  como_usuario QT_QPA_PLATFORM=offscreen ZEB_VORNEXE_GUION="$resultado/guion" "$variable_entrega=$entrega" \
    LD_LIBRARY_PATH="$raiz/usr/lib/zeb" "$raiz/usr/lib/zeb/vornEXE_guion" "$pregunta" > "$tmp/vornEXE.err" 2>&1 ||
    { cat "$tmp/vornEXE.err" >&2; fallar "vornEXE failed"; }
  guion=$(cat "$resultado/guion" 2>/dev/null) || { cat "$tmp/vornEXE.err" >&2; fallar "vornEXE wrote no run"; }
  [[ "$guion" == *$'\tX = _A, _A \u2260 0;\n'* && "$guion" == *$'\nend\t0' ]] || fallar "vornEXE's run: $guion"
  [[ "$guion" != *$'error\t'* ]] || fallar "vornEXE's run showed a message: $guion"
  [ ! -e "$entrega" ] || fallar "vornEXE left its hand-off folder: $(ls -A "$entrega")"
  [ "$(foto)" = "$antes" ] || fallar "running vornEXE changed the unpacked files"
  ;;

documentos)
  tmp=$(carpeta)
  raiz="$tmp/raiz"
  fuentes=$(cat "$tmp/fuentes")
  doc="$raiz/usr/share/doc/zeb"
  for f in "$fuentes"/docs/*.md "$fuentes"/docs/*.png; do
    cmp -s "$f" "$doc/$(basename "$f")" || fallar "usr/share/doc/zeb/$(basename "$f") is not docs/$(basename "$f")"
  done
  diff -r "$fuentes/examples" "$doc/examples" > /dev/null || fallar "usr/share/doc/zeb/examples is not examples/"
  # The examples run where they are installed, read-only, with the installed vornrun.
  salida=$(como_usuario sh -c "cd '$doc/examples' && vornrun par_impar.pzb impar.qzb" 2> "$tmp/documentos.err") ||
    { cat "$tmp/documentos.err" >&2; fallar "vornrun could not run the installed examples"; }
  [ "$salida" = $'X = _A, _A \u2260 0;\nno' ] || fallar "the installed example answered: $salida"
  # man finds each page through the installed tree's man folder, as it would under /usr.
  command -v man > /dev/null || fallar "no man program to read the pages with (package man-db)"
  for programa in vorn vornEXE vornrun; do
    pagina=$(MANPATH="$raiz/usr/share/man" MANWIDTH=80 man -P cat "$programa" 2> "$tmp/man.err") ||
      { cat "$tmp/man.err" >&2; fallar "man $programa found no page"; }
    [[ "$pagina" == *NAME*"$programa "*SYNOPSIS*"$programa --help"* ]] || fallar "man $programa shows: $pagina"
    if [ -s "$tmp/man.err" ]; then cat "$tmp/man.err" >&2; fallar "man $programa warned"; fi
  done
  ;;

limpiar)
  if [ -f "$registro" ]; then
    tmp=$(cat "$registro")
    [ -d "$tmp" ] && chmod -R u+w "$tmp" && rm -rf "$tmp"
    rm -f "$registro"
  fi
  ;;

*)
  fallar "unknown step $accion"
  ;;
esac
