#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmora {

// The product's path rules are written for Windows; on Linux they take their natural form.

// The separator in the paths the program shows and writes (the default save path, the save
// target, the picture and item folders): "\" on Windows, "/" on Linux.
char PathSeparator();

// A local file as a package's description refers to it: "file:///" and the path, which comes to
// "file:///C:\…" on Windows and, the path starting with its own "/", "file:///home/…" on Linux.
std::string LocalReference(std::string_view local_path);

// Whether the system refuses `name` for a file or folder although it holds no character the
// system refuses: on Windows the device names CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9,
// in any case and with any extension; on Linux none.
bool IsReservedFileName(std::string_view name);

// The run directory of a program that is not portable: %APPDATA%\Pelmora on Windows,
// $XDG_DATA_HOME/pelmora (by default ~/.local/share/pelmora) on Linux.
std::filesystem::path UserDataFolder();

}  // namespace pelmora
