/*
 * Supplies the constant path rules that the tests expect on Linux.
 */
#include "support/platform_rules.h"

namespace pelmora::testing {

const PlatformRules& ThisPlatform() {
  static constexpr PlatformRules kLinux{'/', "file://", "XDG_DATA_HOME", "pelmora", true};
  return kLinux;
}

}  // namespace pelmora::testing
