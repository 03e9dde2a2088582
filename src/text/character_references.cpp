#include "text/character_references.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/encoding.h"

namespace pelmora {
namespace {

// A non-breaking space is a space here: GBK cannot hold the character.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNamed = {{
    {"amp", "&"},   {"lt", "<"},     {"gt", ">"},     {"quot", "\""},  {"apos", "'"},
    {"nbsp", " "},  {"yen", "¥"},    {"times", "×"},  {"divide", "÷"}, {"middot", "·"},
    {"deg", "°"},   {"plusmn", "±"}, {"hellip", "…"}, {"mdash", "—"},  {"ndash", "–"},
    {"ldquo", "“"}, {"rdquo", "”"},  {"lsquo", "‘"},  {"rsquo", "’"},  {"copy", "©"},
    {"reg", "®"},   {"trade", "™"},
}};

// Names and numbers longer than this are no reference: no search runs far for a ";".
constexpr std::size_t kLongestReference = 10;

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character of "#NNN" or "#xHHH" (without "&" and ";"); false when it is not one.
bool AppendNumbered(std::string_view body, std::string& out) {
  int base = 10;
  body.remove_prefix(1);
  if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  char32_t code_point = 0;
  for (const char c : body) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return false;
    code_point = code_point * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
  }
  const bool scalar =
      code_point != 0 && code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
  AppendUtf8(out, scalar ? code_point : U'\uFFFD');
  return true;
}

bool AppendNamed(std::string_view name, std::string& out) {
  for (const auto& [known, character] : kNamed) {
    if (name == known) {
      out += character;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    decoded.append(text.substr(at, amp - at));
    const std::size_t semicolon = text.substr(amp + 1, kLongestReference + 1).find(';');
    if (semicolon != std::string_view::npos) {
      const std::string_view body = text.substr(amp + 1, semicolon);
      const bool replaced = !body.empty() && (body.front() == '#' ? AppendNumbered(body, decoded)
                                                                  : AppendNamed(body, decoded));
      if (replaced) {
        at = amp + 1 + semicolon + 1;
        continue;
      }
    }
    decoded += '&';
    at = amp + 1;
  }
  decoded.append(text.substr(std::min(at, text.size())));
  return decoded;
}

}  // namespace pelmora
