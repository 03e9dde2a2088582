#pragma once

namespace pelmora::testing {

// What the product's path rules come to on the system the tests run on, written out here rather
// than taken from the product, so that a test compares the product with the rule.
struct PlatformRules {
  char separator;             // in the paths the product shows and writes: "/", or "\" on Windows
  const char* data_variable;  // the environment variable that names the user's data folder
  const char* data_folder;    // the run directory's name in it
};

const PlatformRules& ThisPlatform();

}  // namespace pelmora::testing
