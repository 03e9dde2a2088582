# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
#
# The -posix compilers, not the -win32 ones: only they have std::thread, std::mutex and
# std::jthread (through winpthreads).
#
# The C++ runtime is linked as DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll),
# not statically: Qt is a set of DLLs, and with one shared libstdc++ they and the program agree
# on exception types, std::locale and iostreams instead of each carrying a copy of its own.
# scripts/windows/deps.sh copies the three DLLs into the prefix's bin/.
#
# Libraries, headers and packages are searched only below /usr/x86_64-w64-mingw32 and the
# folders given in CMAKE_PREFIX_PATH (the prefix that scripts/windows/deps.sh prints), never
# among the host's; programs (moc, pkg-config, ...) only on the host.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# try_compile() projects see the same prefix as the project itself.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)

# The copy of this file inside a finished deps prefix (<prefix>/share/pelmora/) searches that
# prefix by itself, so <prefix>/lib/cmake/Qt6/qt.toolchain.cmake alone is enough for a project.
get_filename_component(_pelmora_own_prefix "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(EXISTS "${_pelmora_own_prefix}/share/pelmora/deps.stamp")
  list(APPEND CMAKE_PREFIX_PATH "${_pelmora_own_prefix}")
  list(REMOVE_DUPLICATES CMAKE_PREFIX_PATH)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Under ONLY a prefix that is not itself a root would be looked for below the roots.
foreach(_pelmora_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${_pelmora_prefix}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config reads only Windows .pc files (the prefix's and zlib's), never /usr/lib's.
set(_pelmora_pc_dirs "")
foreach(_pelmora_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _pelmora_pc_dirs "${_pelmora_prefix}/lib/pkgconfig")
endforeach()
list(APPEND _pelmora_pc_dirs /usr/x86_64-w64-mingw32/lib/pkgconfig)
string(REPLACE ";" ":" _pelmora_pc_dirs "${_pelmora_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pelmora_pc_dirs}")
unset(ENV{PKG_CONFIG_PATH})
