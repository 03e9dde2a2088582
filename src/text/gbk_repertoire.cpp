#include "text/gbk_repertoire.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "net/encoding.h"

namespace pelmora {
namespace {

constexpr char32_t kBmpEnd = 0x10000;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code_point & 0x3F));
}

bool IsSurrogate(char32_t code_point) { return code_point >= 0xD800 && code_point <= 0xDFFF; }

// What each code point from U+0080 to U+FFFF becomes after the trip through GBK.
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

std::string KeepGbkRepertoire(std::string_view utf8) {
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
    const bool two =
        lead >= 0xC2 && lead <= 0xDF && i + 1 < utf8.size() && IsContinuation(byte(i + 1));
    const bool three = lead >= 0xE0 && lead <= 0xEF && i + 2 < utf8.size() &&
                       IsContinuation(byte(i + 1)) && IsContinuation(byte(i + 2)) &&
                       !(lead == 0xE0 && byte(i + 1) < 0xA0) &&
                       !(lead == 0xED && byte(i + 1) >= 0xA0);
    if (two) {
      result += table.Result(static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F)));
      i += 2;
    } else if (three) {
      result += table.Result(static_cast<char32_t>(
          ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F)));
      i += 3;
    } else {
      // Four-byte characters and broken sequences are rare: the conversion itself decides,
      // one character or byte at a time.
      std::size_t length = 1;
      if (lead >= 0xF0 && lead <= 0xF4) {
        while (length < 4 && i + length < utf8.size() && IsContinuation(byte(i + length))) ++length;
        if (length < 4) length = 1;
      }
      result += KeepGbkCharacters(utf8.substr(i, length));
      i += length;
    }
  }
  return result;
}

}  // namespace pelmora
