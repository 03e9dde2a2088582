/*
 * Supplies the constant path rules that the tests expect on Windows.
 */
#include "support/platform_rules.h"

namespace pelmora::testing {

const PlatformRules& ThisPlatform() {
  static constexpr PlatformRules kWindows{'\\', "file:///", "APPDATA", "Pelmora", false};
  return kWindows;
}

}  // namespace pelmora::testing
