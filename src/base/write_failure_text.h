#pragma once

#include <string>
#include <string_view>

#include "base/file_writer.h"

namespace pelmora {

// Why a write failed, as users read it: words of our own for the causes users can mend (a missing
// folder, no permission, a full disk, a folder where the file should go, a file another program
// holds), the system's text for the rest.
std::string WriteFailureText(int error_number, std::string_view system_text);
std::string WriteFailureText(const WriteResult& result);

}  // namespace pelmora
