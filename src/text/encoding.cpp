#include "text/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kReplacementCharacter = "\uFFFD";
// A page declares its charset near the top; nobody puts it deeper than this.
constexpr std::size_t kCharsetSearchLimit = std::size_t{64} * 1024;

constexpr char32_t kBmpEnd = 0x10000;

char16_t Utf16LeUnitAt(std::string_view bytes, std::size_t at) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool IsSurrogate(char32_t code_point) { return code_point >= 0xD800 && code_point <= 0xDFFF; }

// What each code point from U+0080 to U+FFFF becomes after the trip through GBK, built once per
// process: the XML reader runs every answer through KeepGbkCharacters, and two iconv passes per
// call would be most of its load time.
class RoundTripTable {
 public:
  RoundTripTable() : offsets_(kBmpEnd + 1, 0) {
    // Every code point, each followed by a line feed, which neither GBK nor UTF-8 uses inside a
    // character. Converted in small blocks: iconv goes over the rest of its input again after
    // each refused character, so one large call would be quadratic.
    constexpr char32_t kBlock = 64;
    std::string back;
    for (char32_t block = 0x80; block < kBmpEnd; block += kBlock) {
      std::string all;
      for (char32_t code_point = block; code_point < block + kBlock; ++code_point) {
        if (IsSurrogate(code_point)) continue;
        AppendUtf8(all, code_point);
        all += '\n';
      }
      back += GbkToUtf8(Utf8ToGbk(all));
    }
    std::size_t at = 0;
    for (char32_t code_point = 0; code_point < kBmpEnd; ++code_point) {
      offsets_[code_point] = static_cast<std::uint32_t>(results_.size());
      if (code_point < 0x80 || IsSurrogate(code_point)) continue;
      const std::size_t end = back.find('\n', at);
      results_.append(back, at, end - at);
      at = end + 1;
    }
    offsets_[kBmpEnd] = static_cast<std::uint32_t>(results_.size());
  }

  std::string_view Result(char32_t code_point) const {
    return std::string_view(results_).substr(offsets_[code_point],
                                             offsets_[code_point + 1] - offsets_[code_point]);
  }

 private:
  std::vector<std::uint32_t> offsets_;
  std::string results_;
};

const RoundTripTable& Table() {
  static const RoundTripTable table;
  return table;
}

// Answers are mostly ASCII markup; eight bytes at a time find where it ends.
std::size_t AsciiRunEnd(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & kHighBits) break;
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const auto continuation = [&](std::size_t i) {
    return at + i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

std::string KeepGbkCharacters(std::string_view utf8) {
  const RoundTripTable& table = Table();
  std::string result;
  result.reserve(utf8.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      const std::size_t start = i;
      i = AsciiRunEnd(utf8, i);
      result.append(utf8, start, i - start);
      continue;
    }
    const std::size_t length = Utf8SequenceLength(utf8, i);
    if (length == 2) {
      result += table.Result(static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F)));
    } else if (length == 3) {
      result += table.Result(static_cast<char32_t>(
          ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F)));
    } else if (length == 4) {
      // Characters beyond the BMP are rare: the conversion itself decides.
      result += GbkToUtf8(Utf8ToGbk(utf8.substr(i, length)));
    } else {
      result += '?';  // a byte that starts no character, as the conversion marks it
    }
    i += std::max<std::size_t>(1, length);
  }
  return result;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const char16_t unit = Utf16LeUnitAt(bytes, at);
    if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < bytes.size()) {
      const char16_t low = Utf16LeUnitAt(bytes, at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    AppendUtf8(out, IsSurrogate(unit) ? U'\uFFFD' : char32_t{unit});
  }
  if (at < bytes.size()) AppendUtf8(out, U'\uFFFD');
  return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  const std::string text = SanitizeUtf8(utf8);
  std::string out;
  const auto unit = [&out](char32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    at += length;
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

std::string SanitizeUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      result.append(kReplacementCharacter);
      ++at;
    } else {
      result.append(text.substr(at, length));
      at += length;
    }
  }
  return result;
}

std::string DecodePage(std::string_view body) {
  std::string_view head = body.substr(0, kCharsetSearchLimit);
  const std::size_t head_end = FindIgnoreCase(head, "</head>");
  if (head_end != std::string_view::npos) head = head.substr(0, head_end);
  for (std::size_t at = FindIgnoreCase(head, "charset"); at != std::string_view::npos;
       at = FindIgnoreCase(head, "charset", at + 1)) {
    std::string_view value = head.substr(at + 7);
    const std::size_t begin = value.find_first_not_of(" \t\r\n=\"'");
    if (begin == std::string_view::npos) break;
    value = value.substr(begin);
    value = value.substr(0, value.find_first_of(" \t\r\n\"';/>"));
    if (value.empty()) continue;
    const std::string charset = ToLowerAscii(value);
    if (charset == "utf-8" || charset == "utf8") return SanitizeUtf8(body);
    break;
  }
  return GbkToUtf8(body);
}

}  // namespace pelmora
