#pragma once

#include <filesystem>

namespace pelmora {

// Makes one folder in a folder that exists, in one system call. True when the folder is there
// afterwards, whether made now or before.
bool MakeFolder(const std::filesystem::path& folder);

}  // namespace pelmora
