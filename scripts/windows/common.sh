# shellcheck shell=bash
# Shared set-up of ./test --windows and ./run --windows: Debian packages, the dependency cache,
# a Wine prefix and the cross build. Sourced, not run; expects PELMORA_ROOT to be set.
# shellcheck source=scripts/setup.sh
source "$PELMORA_ROOT/scripts/setup.sh"

# What the Windows build and its checks need beyond the Linux build's packages (deps.sh installs
# the compilers and Wine itself): NSIS for the installer, zip for the portable archive, python3
# for the checks of pictures and packages, script (bsdutils) for the terminal the tests run on.
PELMORA_WINDOWS_PACKAGES=(nsis zip unzip python3 bsdutils xvfb xauth fonts-wqy-microhei)

# pelmora_windows_prepare: installs what is missing and sets PELMORA_WINDOWS_PREFIX to the
# dependency cache's prefix, building it when the cache has no such key yet.
pelmora_windows_prepare() {
  pelmora_install_packages "${PELMORA_PACKAGES[@]}" "${PELMORA_WINDOWS_PACKAGES[@]}" || return 1
  PELMORA_WINDOWS_PREFIX=$("$PELMORA_ROOT/scripts/windows/deps.sh" | tail -1) || return 1
  [[ -f "$PELMORA_WINDOWS_PREFIX/share/pelmora/deps.stamp" ]] || {
    echo "no finished dependency prefix at $PELMORA_WINDOWS_PREFIX" >&2
    return 1
  }
  export PELMORA_WINDOWS_PREFIX
}

# A Linux path as Wine's Z: drive names it.
pelmora_windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

# pelmora_wine_environment WINEPREFIX: a fresh Wine prefix there, and the environment every
# Windows program of the build runs in:
# - LANG=zh_CN.UTF-8 makes Wine's ANSI code page 936, as on a Chinese Windows;
# - no Mono or Gecko install prompt (WINEDLLOVERRIDES), no debug chatter (WINEDEBUG);
# - WINEPATH finds the dependency DLLs, which the build folder does not hold;
# - a CJK font in the prefix, so that the window's Chinese does not hang on the host's.
pelmora_wine_environment() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8
  WINEPATH="$(pelmora_windows_path "$PELMORA_WINDOWS_PREFIX/bin")"
  export WINEPATH
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # wineboot can wait for a window that never comes: every Wine start has a limit.
  timeout 180 wineboot --init >/dev/null 2>&1 || {
    echo "wineboot could not make $WINEPREFIX" >&2
    return 1
  }
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/"
}

# pelmora_windows_build BUILD_DIR [extra cmake arguments...]: the cross build, with wine as the
# tests' emulator. Benchmarks need Google Benchmark, which the cache does not hold.
pelmora_windows_build() {
  local build_dir=$1
  shift
  local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_BENCH=OFF
    -DCMAKE_TOOLCHAIN_FILE="$PELMORA_WINDOWS_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake"
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine)
  if [[ "${CI:-}" == "true" ]]; then
    options+=(-DPELMORA_WERROR=ON)
  else
    options+=(-DPELMORA_WERROR=OFF)
  fi
  cmake -S "$PELMORA_ROOT" -B "$PELMORA_ROOT/$build_dir" "${options[@]}" "$@" &&
    cmake --build "$PELMORA_ROOT/$build_dir"
}
