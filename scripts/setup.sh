# Shared set-up of ./test and ./run: Debian packages, configure, build.
# Sourced, not run; expects PELMORA_ROOT to be set.

# Everything the build, the tests and the benchmarks need on a fresh Debian 12.
PELMORA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libpcre2-dev libcpp-httplib-dev libssl-dev libpugixml-dev
  libxlsxwriter-dev libcli11-dev nodejs
  # The window: Qt 6 Widgets, Qt's own Chinese texts, a CJK font, and Xvfb with a tray host for
  # the desktop tests and the screenshots.
  qt6-base-dev qt6-translations-l10n fonts-wqy-microhei xvfb xauth trayer xdotool
  # The skin loader's test images are PE32 DLLs made by a real linker.
  gcc-mingw-w64-i686
)

pelmora_missing_packages() {
  local package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || echo "$package"
  done
}

# Installs what is missing; calls no apt at all when nothing is.
pelmora_install_packages() {
  local missing
  mapfile -t missing < <(pelmora_missing_packages "$@")
  ((${#missing[@]} == 0)) && return 0
  if ((EUID != 0)); then
    echo "Missing Debian packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# pelmora_configure BUILD_DIR [extra cmake arguments...]
pelmora_configure() {
  local build_dir=$1
  shift
  local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # Always said, so a build folder configured once under CI does not keep -Werror.
  if [[ "${CI:-}" == "true" ]]; then
    options+=(-DPELMORA_WERROR=ON)
  else
    options+=(-DPELMORA_WERROR=OFF)
  fi
  cmake -S "$PELMORA_ROOT" -B "$PELMORA_ROOT/$build_dir" "${options[@]}" "$@"
}

# pelmora_build BUILD_DIR [extra cmake arguments...]
pelmora_build() {
  pelmora_configure "$@" && cmake --build "$PELMORA_ROOT/$1"
}

# pelmora_lint BUILD_DIR: formatting of every C++ file, then clang-tidy over the product's sources.
pelmora_lint() {
  local build_dir=$1 status=0
  cd "$PELMORA_ROOT" || return 1
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  clang-format --dry-run -Werror "${files[@]}" || status=1
  mapfile -t sources < <(git ls-files 'src/*.cpp' 'cli/*.cpp' 'sandbox/*.cpp')
  clang-tidy -p "$build_dir" --quiet "${sources[@]}" || status=1
  return $status
}
