#pragma once

#include <string>

namespace pelmora::testing {

// What the product's path rules come to on the system the tests run on, written out here rather
// than taken from the product, so that a test compares the product with the rule.
struct PlatformRules {
  char separator;  // in the paths the product shows and writes: "/", or "\" on Windows
  // Put before an absolute local path to refer to it from a package: "file://" on Linux, whose
  // paths start with "/", and "file:///" on Windows, whose start with the drive.
  const char* local_reference_prefix;
  const char* data_variable;  // the environment variable that names the user's data folder
  const char* data_folder;    // the run directory's name in it
  bool links;  // whether the tests can make symbolic links (the Windows C++ library makes none)
};

const PlatformRules& ThisPlatform();

// A path the test writes with "/", as the product writes it on this system ("\" on Windows).
inline std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '/') c = ThisPlatform().separator;
  }
  return path;
}

}  // namespace pelmora::testing
