#pragma once

#include <string>

namespace pelmora::testing {

// Sets or removes a variable of the test's own environment; `value` is UTF-8.
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

}  // namespace pelmora::testing
