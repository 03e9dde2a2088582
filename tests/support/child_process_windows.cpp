#include <windows.h>

#include "base/windows_text.h"
#include "support/child_process.h"

namespace pelmora::testing {
namespace {

// One word of a command line, quoted so that the program's CommandLineToArgvW gives it back as
// it was: backslashes count only before a quote.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// A file the program inherits as its stdout or stderr; the test reads it while it writes.
HANDLE InheritedFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL WINAPI LetCtrlCPass(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

struct ChildProcess::State {
  PROCESS_INFORMATION process{};
  bool running = false;
};

ChildProcess::ChildProcess(const std::vector<std::string>& words,
                           const std::filesystem::path& stdout_file,
                           const std::filesystem::path& stderr_file)
    : state_(std::make_unique<State>()) {
  std::wstring command_line;
  for (const std::string& word : words) {
    if (!command_line.empty()) command_line += L' ';
    command_line += Quoted(WideFromUtf8(word));
  }
  const HANDLE out = InheritedFile(stdout_file);
  const HANDLE err = InheritedFile(stderr_file);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  // No process group of its own: a new group ignores Ctrl-C.
  state_->running = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                    CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &state_->process) != 0;
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
}

ChildProcess::~ChildProcess() {
  if (state_->running) {
    TerminateProcess(state_->process.hProcess, 1);
    WaitForSingleObject(state_->process.hProcess, INFINITE);
  }
  if (state_->process.hProcess != nullptr) CloseHandle(state_->process.hProcess);
  if (state_->process.hThread != nullptr) CloseHandle(state_->process.hThread);
}

bool ChildProcess::started() const { return state_->process.hProcess != nullptr; }

int ChildProcess::Wait() {
  if (!state_->running) return -1;
  state_->running = false;
  DWORD code = 0;
  if (WaitForSingleObject(state_->process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      GetExitCodeProcess(state_->process.hProcess, &code) == 0) {
    return -1;
  }
  return static_cast<int>(code);
}

void ChildProcess::Interrupt() {
  // Ctrl-C goes to every program on the console, the test among them, which lets it pass. (Wine
  // delivers nothing to one process group alone, and nothing at all without a console.)
  static const bool test_lets_it_pass = SetConsoleCtrlHandler(LetCtrlCPass, TRUE) != 0;
  static_cast<void>(test_lets_it_pass);
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}

}  // namespace pelmora::testing
