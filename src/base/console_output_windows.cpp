#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "base/console_output.h"

namespace pelmora {
namespace {

UINT code_page_before = 0;

// The console outlives the program: the shell that started it gets its own code page back.
void RestoreCodePage() { SetConsoleOutputCP(code_page_before); }

bool IsConsole(DWORD handle_name, DWORD& mode) {
  return GetConsoleMode(GetStdHandle(handle_name), &mode) != 0;
}

}  // namespace

void PrepareConsoleOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  DWORD mode = 0;
  if (!IsConsole(STD_OUTPUT_HANDLE, mode) && !IsConsole(STD_ERROR_HANDLE, mode)) return;
  code_page_before = GetConsoleOutputCP();
  if (code_page_before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) std::atexit(RestoreCodePage);
  if (IsConsole(STD_ERROR_HANDLE, mode)) {
    SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

void UseParentConsole() {
  // A handle that is there is a redirection, which the text follows as it is.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
}

// _isatty holds for every character device, the NUL device among them.
bool StderrIsTerminal() {
  DWORD mode = 0;
  return IsConsole(STD_ERROR_HANDLE, mode);
}

}  // namespace pelmora
