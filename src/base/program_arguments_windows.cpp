/*
 * Splits the wide command line and converts each word, using argv only when the split fails.
 */
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "base/program_arguments.h"
#include "base/windows_text.h"

namespace pelmora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
  // The pointer array and its words are one block, so one call frees both.
  LocalFree(words);
  return arguments;
}

}  // namespace pelmora
