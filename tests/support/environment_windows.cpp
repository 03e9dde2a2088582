#include <windows.h>

#include <cstdlib>

#include "base/windows_text.h"
#include "support/environment.h"

namespace pelmora::testing {

// The C runtime keeps a copy of its own, which _wgetenv reads: both are set.
void SetEnvironment(const std::string& name, const std::string& value) {
  _wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
  SetEnvironmentVariableW(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}

void UnsetEnvironment(const std::string& name) {
  _wputenv_s(WideFromUtf8(name).c_str(), L"");
  SetEnvironmentVariableW(WideFromUtf8(name).c_str(), nullptr);
}

}  // namespace pelmora::testing
