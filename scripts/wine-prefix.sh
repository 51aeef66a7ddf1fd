# Sourced by the Wine scripts: the environment of a Wine prefix of the build tree's own (win32
# or win64, the first argument), so that nothing touches the user's ~/.wine and Wine's own
# messages stay out of the programs' output; the prefix is made on first use.
export WINEARCH=$1
build=${WINE_BUILD_DIR:-$(pwd)}
export WINEPREFIX=$build/wine-prefix-$WINEARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait >/dev/null 2>&1 || true
fi
