#!/usr/bin/env bash
# Cross-builds Pelmora's Windows x64 dependencies with mingw-w64 from Debian's own sources, into a
# cache outside the clone, and prints the prefix on its last line of stdout:
#
#   prefix=$(scripts/windows/deps.sh | tail -1)
#
# The prefix is ${PELMORA_WINDOWS_CACHE:-/var/cache/pelmora/windows}/<key>, where <key> hashes the
# pinned source versions, the Debian toolchain versions and this recipe (this script, the
# toolchain file, the patches). A complete prefix holds share/pelmora/deps.stamp; with it present
# the script only prints the path. Everything else it prints goes to stderr.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PELMORA_ROOT=$(cd "$here/../.." && pwd)
export PELMORA_ROOT
# shellcheck source=scripts/setup.sh
source "$PELMORA_ROOT/scripts/setup.sh"

toolchain_file=$PELMORA_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake
patch_dir=$here/patches

# Debian source packages, pinned: the build is reproducible and the versions are in the key.
# pcre2 stays at the release itself: the security update's .dsc was not served by the mirror.
qt_version=6.4.2+dfsg-10
curl_version=7.88.1-10+deb12u15
xlsxwriter_version=1.1.4-2
pcre2_version=10.42-1
httplib_version=0.11.4+ds-1+deb12u1
gtest_version=1.12.1-0.2
sources=(
  "qt6-base=$qt_version"
  "curl=$curl_version"
  "libxlsxwriter=$xlsxwriter_version"
  "pcre2=$pcre2_version"
  "cpp-httplib=$httplib_version"
  "googletest=$gtest_version"
)

# What the build and the Wine checks need on the host. The host Qt provides moc, rcc and uic
# (QT_HOST_PATH) and must be the same 6.4.2 as the sources.
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  cmake ninja-build dpkg-dev patch perl
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libcli11-dev
  wine wine64 xvfb xauth fonts-wqy-microhei locales nsis
)
# Debian packages whose files end up in the prefix or shape what is built there.
toolchain_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
  qt6-base-dev-tools qt6-translations-l10n libcli11-dev
)

log() { echo "deps.sh: $*" >&2; }

# Wine maps LANG to the Windows code page: zh_CN.UTF-8 gives the Chinese one (936) that the
# Windows build is tested with.
ensure_zh_cn_locale() {
  locale -a 2>/dev/null | grep -qx 'zh_CN.utf8' && return 0
  if ((EUID != 0)); then
    log "the zh_CN.UTF-8 locale is missing; as root: add 'zh_CN.UTF-8 UTF-8' to /etc/locale.gen, run locale-gen"
    return 1
  fi
  if grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >&2
}

cache_key() {
  {
    printf '%s\n' "${sources[@]}"
    dpkg-query -W -f='${Package}=${Version}\n' "${toolchain_packages[@]}"
    sha256sum "$here/deps.sh" "$toolchain_file" "$patch_dir"/*.patch | cut -d' ' -f1
  } | sha256sum | cut -c1-16
}

# run_logged NAME COMMAND...: the command's output goes to NAME's log; on failure its tail is shown.
run_logged() {
  local name=$1
  shift
  if ! "$@" >>"$work/logs/$name.log" 2>&1; then
    log "$name failed: $*"
    tail -n 40 "$work/logs/$name.log" >&2
    log "whole log: $work/logs/$name.log (kept)"
    return 1
  fi
}

# cmake_build NAME SOURCE_DIR [cmake options...]: configure, build and install into the partial prefix.
cmake_build() {
  local name=$1 source=$2
  shift 2
  local start=$SECONDS
  log "building $name"
  # Explicit returns: errexit does not apply inside a function called from a condition.
  run_logged "$name" cmake -S "$source" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_copy" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$partial" "$@" || return 1
  run_logged "$name" cmake --build "$work/build/$name" || return 1
  run_logged "$name" cmake --install "$work/build/$name" || return 1
  rm -rf "$work/build/$name"
  log "built $name in $((SECONDS - start)) s"
}

# Fetches and unpacks the pinned sources with a list of our own: /etc/apt and /var/lib/apt are
# left alone.
fetch_sources() {
  local apt_dir=$work/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
  cat >"$apt_dir/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
  local apt_options=(
    -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    # The files are written by root into a folder of root's: no need for the _apt user.
    -o APT::Sandbox::User=root
  )
  log "fetching sources: ${sources[*]}"
  run_logged apt apt-get "${apt_options[@]}" update
  if ! (cd "$work/src" && apt-get "${apt_options[@]}" source --download-only "${sources[@]}") \
    >>"$work/logs/apt.log" 2>&1; then
    tail -n 20 "$work/logs/apt.log" >&2
    log "a pinned source is not on the mirror; 'apt-cache showsrc NAME' with the options above lists what is"
    return 1
  fi
  local dsc
  for dsc in "$work/src"/*.dsc; do
    # apt has checked every file against the signed index; dpkg-source checks them against the .dsc.
    run_logged apt dpkg-source -x "$dsc" "$work/src/$(basename "$dsc" .dsc)"
  done
}

source_dir() { echo "$work/src/${1}_${2}"; }

build_pcre2() {
  # PCRE2_STATIC_CFLAG is left empty by pcre2's CMake: without -DPCRE2_STATIC in the .pc file a
  # consumer's pcre2.h declares dllimport functions that the static library does not have.
  cmake_build pcre2 "$(source_dir pcre2 "$pcre2_version")" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_STATIC_CFLAG=-DPCRE2_STATIC \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF
}

build_curl() {
  # Schannel is Windows' own TLS and its certificate store; "none" keeps the host's CA file path
  # out of the DLL. ENABLE_UNICODE makes the file names libcurl opens (cookie jar, ...) UTF-8.
  # zlib is linked in statically, so the DLL needs nothing but Windows' own.
  cmake_build curl "$(source_dir curl "$curl_version")" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
    -DENABLE_UNICODE=ON -DCURL_ZLIB=ON \
    -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include" \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_LIBIDN2=OFF \
    -DUSE_WIN32_IDN=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF
}

build_xlsxwriter() {
  local source
  source=$(source_dir libxlsxwriter "$xlsxwriter_version")
  local patch
  for patch in "$patch_dir"/libxlsxwriter-*.patch; do
    run_logged libxlsxwriter patch -d "$source" -p1 --forward --input "$patch" || return 1
  done
  cmake_build libxlsxwriter "$source" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include"
}

build_gtest() {
  # On Windows GoogleTest synchronises with Win32 primitives (GTEST_HAS_PTHREAD=0 is expected);
  # it is built with the -posix compiler like everything else.
  cmake_build googletest "$(source_dir googletest "$gtest_version")" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_qt() {
  # Shared: Qt's DLLs ship beside the program (LGPL). Bundled zlib, PCRE2, HarfBuzz, FreeType,
  # PNG and JPEG: nothing of the host's can be linked. The dfsg tarball has no wintab, hence no
  # tablet events; OpenGL off needs dynamicgl off; the windows platform plugin needs direct2d.
  cmake_build qtbase "$(source_dir qt6-base "$qt_version")" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  local needed
  for needed in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll; do
    [[ -f "$partial/$needed" ]] || { log "Qt did not install $needed"; return 1; }
  done
}

# Header-only libraries, with .pc files so that pkg_check_modules finds them as on Linux.
install_header_only() {
  local httplib_source
  httplib_source=$(source_dir cpp-httplib "$httplib_version")
  install -D -m 644 "$httplib_source/httplib.h" "$partial/include/httplib.h"
  # Plain HTTP only: Debian's Linux build adds OpenSSL, zlib and Brotli, which Windows lacks here.
  cat >"$partial/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$partial
includedir=\${prefix}/include

Name: cpp-httplib
Description: A C++ HTTP server and client library (header-only, plain HTTP)
Version: ${httplib_version%%+*}
Libs: -lws2_32
Cflags: -I\${includedir}
EOF
  cp -a /usr/include/CLI "$partial/include/CLI"
  cat >"$partial/lib/pkgconfig/CLI11.pc" <<EOF
prefix=$partial
includedir=\${prefix}/include

Name: CLI11
Description: C++ command line parser (header-only)
Version: $(dpkg-query -W -f='${Version}' libcli11-dev | sed 's/+.*//')
Cflags: -I\${includedir}
EOF
}

# The MinGW runtime and zlib as DLLs beside Qt's: every DLL a program needs is in bin/.
install_runtime() {
  local dll path
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [[ -f "$path" ]] || { log "$dll not found by the compiler"; return 1; }
    install -m 644 "$path" "$partial/bin/$dll"
    # Debian's libstdc++-6.dll carries 19 MB of debug sections.
    x86_64-w64-mingw32-strip --strip-debug "$partial/bin/$dll"
  done
  # Consumers that say -lz (xlsxwriter.pc, find_package(ZLIB)) get the import library.
  install -m 644 "$mingw_root/lib/zlib1.dll" "$partial/bin/zlib1.dll"
  install -D -m 644 /usr/share/qt6/translations/qtbase_zh_CN.qm "$partial/translations/qtbase_zh_CN.qm"
}

install_licenses() {
  local dir=$partial/licenses qt_source
  qt_source=$(source_dir qt6-base "$qt_version")
  mkdir -p "$dir"/{qtbase,curl,pcre2,libxlsxwriter,googletest,cpp-httplib,cli11,zlib,mingw-w64-runtime}
  cp -a "$qt_source/LICENSES/." "$dir/qtbase/"
  # Qt's bundled third-party code (HarfBuzz, FreeType, libpng, ...): its notices and licences.
  (cd "$qt_source" && find src -name qt_attribution.json -o -path 'src/3rdparty/*' \
    \( -iname 'LICEN[CS]E*' -o -iname 'COPYING*' -o -iname '*-LICENSE*' -o -iname '*_LICENSE' \) |
    while read -r file; do install -D -m 644 "$file" "$dir/qtbase/attributions/$file"; done)
  install -m 644 "$(source_dir curl "$curl_version")/COPYING" "$dir/curl/"
  install -m 644 "$(source_dir pcre2 "$pcre2_version")/LICENCE" "$dir/pcre2/"
  install -m 644 "$(source_dir libxlsxwriter "$xlsxwriter_version")/License.txt" "$dir/libxlsxwriter/"
  install -m 644 "$(source_dir googletest "$gtest_version")/LICENSE" "$dir/googletest/"
  install -m 644 "$(source_dir cpp-httplib "$httplib_version")/LICENSE" "$dir/cpp-httplib/"
  install -m 644 /usr/share/doc/libcli11-dev/copyright "$dir/cli11/"
  install -m 644 /usr/share/doc/libz-mingw-w64/copyright "$dir/zlib/"
  # libstdc++ and libgcc (GCC runtime library exception), winpthreads (MIT-like).
  install -m 644 /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright \
    "$dir/mingw-w64-runtime/copyright-libstdc++-libgcc"
  install -m 644 /usr/share/doc/mingw-w64-x86-64-dev/copyright \
    "$dir/mingw-w64-runtime/copyright-mingw-w64-winpthreads"
}

# Everything was installed under <key>.partial: the text files that name it (.pc, CMake files,
# Qt's toolchain and target_qt.conf) are made to name <key>. No binary embeds it.
relocate_prefix() {
  local file
  if grep -rlF --binary-files=without-match "$partial" "$partial" >"$work/relocate.list"; then
    while read -r file; do
      sed -i "s|$partial|$prefix|g" "$file"
    done <"$work/relocate.list"
  fi
  if grep -rlF "$partial" "$partial" >&2; then
    log "the binaries above embed the temporary prefix path"
    return 1
  fi
}

main() {
  pelmora_install_packages "${packages[@]}" >&2
  ensure_zh_cn_locale

  cache_root=$(realpath -m "${PELMORA_WINDOWS_CACHE:-/var/cache/pelmora/windows}")
  key=$(cache_key)
  prefix=$cache_root/$key
  stamp=$prefix/share/pelmora/deps.stamp
  if [[ -f "$stamp" ]]; then
    echo "$prefix"
    return 0
  fi

  mkdir -p "$cache_root"
  # One build of a key at a time; the second caller waits and then finds the stamp.
  exec 9>"$cache_root/.lock"
  flock 9
  if [[ -f "$stamp" ]]; then
    echo "$prefix"
    return 0
  fi

  local start=$SECONDS
  log "building into $prefix (about 6 minutes on 15 cores)"
  partial=$prefix.partial
  # With the lock held, any build folder or partial prefix was left by a build that was killed.
  rm -rf "$cache_root"/build.* "$cache_root"/*.partial
  work=$(mktemp -d "$cache_root/build.XXXXXX")
  small=""
  trap 'cleanup' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -p "$work/logs" "$work/build" "$partial/share/pelmora" "$partial/lib/pkgconfig"

  mingw_root=/usr/x86_64-w64-mingw32
  # Qt's installed qt.toolchain.cmake includes the toolchain it was built with by absolute path:
  # the prefix's own copy, not the clone's, which moves between sessions and CI.
  toolchain_copy=$partial/share/pelmora/mingw-w64-x86_64.cmake
  install -m 644 "$toolchain_file" "$toolchain_copy"

  fetch_sources
  # The small libraries spend most of their time in configure checks: they run beside Qt.
  (build_pcre2; build_curl; build_xlsxwriter; build_gtest) &
  small=$!
  build_qt
  wait "$small"
  small=""
  install_header_only
  install_runtime
  install_licenses
  rm -rf "$partial/share/doc" "$partial/share/man" "$partial/doc" "$partial/man"

  relocate_prefix
  {
    echo "key=$key"
    printf 'source %s\n' "${sources[@]}"
    dpkg-query -W -f='toolchain ${Package}=${Version}\n' "${toolchain_packages[@]}"
    echo "built=$(date -u +%Y-%m-%dT%H:%M:%SZ) seconds=$((SECONDS - start))"
  } >"$partial/share/pelmora/deps.stamp"
  # The one step that makes the prefix appear, whole.
  mv -T "$partial" "$prefix"
  log "done in $((SECONDS - start)) s, $(du -sh "$prefix" | cut -f1)"
  echo "$prefix"
}

cleanup() {
  local status=$?
  # A failed Qt build must not delete the prefix under the small libraries still building.
  if [[ -n "$small" ]]; then
    wait "$small" 2>/dev/null || true
  fi
  if ((status == 0)); then
    rm -rf "$work"
  else
    rm -rf "$work/build" "$work/src" "$work/apt"
    log "failed; logs in $work/logs"
  fi
  rm -rf "$partial"
  return "$status"
}

main "$@"
