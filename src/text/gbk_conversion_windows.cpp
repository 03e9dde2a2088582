#include <windows.h>

#include <algorithm>

#include "base/windows_text.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

constexpr UINT kGbk = 936;
constexpr wchar_t kReplacement = 0xFFFD;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// The characters of `gbk`, or false when any byte of it is not GBK.
bool DecodeStrictly(std::string_view gbk, std::wstring& wide) {
  if (gbk.empty()) return true;
  const int length = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(),
                                         static_cast<int>(gbk.size()), nullptr, 0);
  if (length <= 0) return false;
  const std::size_t at = wide.size();
  wide.resize(at + static_cast<std::size_t>(length));
  MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()),
                      wide.data() + at, length);
  return true;
}

// Byte by byte, as iconv reads it on Linux: a character that does not decode gives U+FFFD for
// its first byte alone, and reading goes on at the next byte.
std::wstring DecodeReplacing(std::string_view gbk) {
  std::wstring wide;
  wide.reserve(gbk.size());
  std::size_t at = 0;
  while (at < gbk.size()) {
    const auto byte = static_cast<unsigned char>(gbk[at]);
    const std::size_t length = IsLeadByte(byte) && at + 1 < gbk.size() &&
                                       IsTrailByte(static_cast<unsigned char>(gbk[at + 1]))
                                   ? 2
                                   : 1;
    if (!DecodeStrictly(gbk.substr(at, length), wide)) {
      wide.push_back(kReplacement);
      at += 1;
      continue;
    }
    at += length;
  }
  return wide;
}

// One UTF-16 unit per character: "?" stands in for what is not UTF-8 and for what lies beyond
// the BMP, none of which GBK holds, so each such character becomes one "?" as on Linux.
std::wstring Utf8ToWideForGbk(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t length = Utf8SequenceLength(utf8, at);
    if (length == 0 || length == 4) {
      wide.push_back(L'?');
      at += std::max<std::size_t>(1, length);
      continue;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    char32_t code_point = byte(0);
    if (length == 2) code_point = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (length == 3) {
      code_point = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    wide.push_back(static_cast<wchar_t>(code_point));
    at += length;
  }
  return wide;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  std::wstring wide;
  if (!DecodeStrictly(gbk, wide)) wide = DecodeReplacing(gbk);
  return Utf8FromWide(wide);
}

Bytes Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return Bytes(utf8);
  const std::wstring wide = Utf8ToWideForGbk(utf8);
  // No best fit: "é" must become "?", not "e", as it does on Linux.
  const int length = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
  Bytes gbk(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      gbk.data(), length, "?", nullptr);
  return gbk;
}

}  // namespace pelmora
