# SPDX-License-Identifier: MIT
# Sourced by the Wine scripts: the environment of a Wine prefix of the build tree's own (win32
# or win64, the first argument), so that nothing touches the user's ~/.wine and Wine's own
# messages stay out of the programs' output; the prefix is made on first use.
# Where WINE_PREFIX_TEMPLATES names a folder (the test command's), a prefix is made there once
# for each width and a tree's prefix is a copy of it whose programs are hard links to the
# template's: a prefix is 0.6 GiB (win32) or 1.3 GiB (win64), nearly all of it the DLLs and
# programs Wine installs, which it never writes again, and a test run has fifteen trees.
export WINEARCH=$1
build=${WINE_BUILD_DIR:-$(pwd)}
export WINEPREFIX=$build/wine-prefix-$WINEARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=
boot_wine_prefix() {  # FOLDER: a new prefix there
  mkdir -p "$1"
  WINEPREFIX=$1 wineboot --init >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver --wait >/dev/null 2>&1 || true
}
copy_wine_prefix() {  # TEMPLATE COPY: COPY shares TEMPLATE's programs and owns the rest
  mkdir -p "$(dirname "$2")"
  rm -rf "$2" "$2.new"
  cp -al "$1" "$2.new"
  # The registry and the other small files are written in place, so each copy needs its own.
  find "$2.new" -type f ! -iname '*.dll' ! -iname '*.exe' \
    -exec sh -c 'for file; do cp -p "$file" "$file.own" && mv "$file.own" "$file"; done' sh {} +
  mv "$2.new" "$2"
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  if [ -n "${WINE_PREFIX_TEMPLATES:-}" ]; then
    mkdir -p "$WINE_PREFIX_TEMPLATES"
    (
      flock 9
      template=$WINE_PREFIX_TEMPLATES/$WINEARCH
      [ -f "$template/system.reg" ] || { rm -rf "$template" && boot_wine_prefix "$template"; }
      copy_wine_prefix "$template" "$WINEPREFIX"
    ) 9>"$WINE_PREFIX_TEMPLATES/$WINEARCH.lock"
  else
    boot_wine_prefix "$WINEPREFIX"
  fi
fi
