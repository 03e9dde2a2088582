#include "net/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "net/text.h"

namespace pelmora {
namespace {

constexpr std::string_view kReplacementCharacter = "\uFFFD";
// A page declares its charset near the top; nobody puts it deeper than this.
constexpr std::size_t kCharsetSearchLimit = std::size_t{64} * 1024;

struct IconvCloser {
  void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// iconv_open is costly next to a short conversion, so each thread keeps its two handles.
struct Converters {
  IconvHandle gbk_to_utf8{iconv_open("UTF-8", "CP936")};
  IconvHandle utf8_to_gbk{iconv_open("CP936", "UTF-8")};
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Converts with iconv, handing each input position iconv refuses to `on_refused`, which appends
// its own replacement and says how many input bytes to skip.
template <typename OnRefused>
std::string Convert(iconv_t handle, std::string_view input, std::size_t output_factor,
                    OnRefused on_refused) {
  std::string output(input.size() * output_factor + 16, '\0');
  std::size_t written = 0;
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    char* out = output.data() + written;
    std::size_t out_left = output.size() - written;
    const std::size_t result = iconv(handle, &in, &in_left, &out, &out_left);
    written = output.size() - out_left;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    // EILSEQ (refused byte or character) or EINVAL (cut off at the end).
    std::string replacement;
    const std::size_t skip =
        std::min(in_left, on_refused(std::string_view(in, in_left), replacement));
    if (written + replacement.size() > output.size())
      output.resize(output.size() * 2 + replacement.size());
    std::copy(replacement.begin(), replacement.end(),
              output.begin() + static_cast<std::ptrdiff_t>(written));
    written += replacement.size();
    in += skip;
    in_left -= skip;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
  }
  output.resize(written);
  return output;
}

}  // namespace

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

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Convert(ThreadConverters().gbk_to_utf8.get(), gbk, 2,
                 [](std::string_view, std::string& replacement) {
                   replacement = kReplacementCharacter;
                   return std::size_t{1};
                 });
}

Bytes Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return Bytes(utf8);
  return Convert(ThreadConverters().utf8_to_gbk.get(), utf8, 1,
                 [](std::string_view rest, std::string& replacement) {
                   replacement = "?";
                   return std::max<std::size_t>(1, Utf8SequenceLength(rest, 0));
                 });
}

std::string KeepGbkCharacters(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return GbkToUtf8(Utf8ToGbk(utf8));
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
