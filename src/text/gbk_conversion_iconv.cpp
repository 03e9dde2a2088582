#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "text/encoding.h"

namespace pelmora {
namespace {

constexpr std::string_view kReplacementCharacter = "\uFFFD";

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

}  // namespace pelmora
