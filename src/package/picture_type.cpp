#include <string_view>

#include "base/digest.h"
#include "package/picture_downloader.h"

namespace pelmora {
namespace {

struct Signature {
  std::string_view hex;
  std::string_view type;
};

// In the order they are tried; the first prefix that matches decides.
constexpr Signature kSignatures[] = {
    {"FFD8", "jpg"},
    {"0000020000", "tga"},
    {"0000100000", "tga"},
    {"474946383961", "gif"},
    {"474946383761", "gif"},
    {"89504E47", "png"},
    {"424D", "bmp"},
    {"0A", "pcx"},
    {"4D4D", "tiff"},
    {"4949", "tiff"},
    {"0000010001002020", "ico"},
    {"00001001002020", "ico"},
    {"0000020001002020", "cur"},
    {"464F524D", "iff"},
    {"52494646", "ani"},
};

// The 1 x 1 GIF89a the picture space answers in place of a missing picture.
constexpr std::string_view kPlaceholderHex =
    "47494638396101000100910000000000FFFFFFFFFFFF00000021F90401000002002C000000000100010000020254"
    "01003B";

constexpr std::size_t kSignatureBytes = 10;

// The pictures a listing takes: JPEG, PNG, GIF, BMP and WebP ("RIFF", a length, "WEBP").
bool IsListingPicture(std::string_view data) {
  constexpr std::string_view kStarts[] = {"\xFF\xD8\xFF", "\x89PNG\r\n\x1A\n", "GIF87a", "GIF89a",
                                          "BM"};
  for (const std::string_view start : kStarts) {
    if (data.starts_with(start)) return true;
  }
  return data.size() >= 12 && data.starts_with("RIFF") && data.substr(8, 4) == "WEBP";
}

}  // namespace

std::string DetectPictureType(const Bytes& data) {
  const std::string hex = HexText(std::string_view(data).substr(0, kSignatureBytes));
  for (const Signature& signature : kSignatures) {
    if (hex.starts_with(signature.hex)) return std::string(signature.type);
  }
  return hex.substr(0, 10) + ".JPG";
}

bool IsFailedPicture(const Bytes& data) {
  if (!IsListingPicture(data)) return true;
  if (data.size() * 2 == kPlaceholderHex.size() && HexText(data) == kPlaceholderHex) return true;
  // The text form ends at the first zero byte. "4" is never the second byte of a GBK character,
  // so the bytes can be searched as they are.
  const std::string_view text = std::string_view(data).substr(0, data.find('\0'));
  return text.find("404") != std::string_view::npos;
}

}  // namespace pelmora
