#pragma once

#include <string>
#include <string_view>

#include "base/file_writer.h"
#include "model/settings.h"
#include "package/item_record.h"

namespace pelmora {

// Stands for a field-delimiting double quote while rows accumulate.
inline constexpr std::string_view kQuotePlaceholder = "|*|";

// The header lines of the 4.x or the 5.x package (any format but 4.x is 5.x), each ending with
// CR LF.
std::string PackageHeader(PackageFormat format);

// One package row with placeholders, ending with CR LF. The 4.x item link points at
// `tmall_page_host`. Whatever the values hold, the written row reads back as one CSV record:
// raw quotes in quoted columns are doubled, a bare column whose value would split the row is
// quoted, and zero bytes are left out.
std::string FormatRow(const ItemRecord& record, PackageFormat format,
                      std::string_view tmall_page_host);

// Creates or replaces the file at `save_path`: the header, then `rows` with every placeholder
// made a double quote, all in GBK. On failure the previous file stays as it was.
WriteResult WritePackage(const std::string& rows, PackageFormat format,
                         const std::string& save_path);

}  // namespace pelmora
