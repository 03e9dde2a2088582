#pragma once

namespace pelmora {

// Sets stdout and stderr up for a console program, once, first thing in main. On Windows they
// are switched to binary, so that the bytes written are the same as on Linux (a record line's
// own CR LF is not made CR CR LF), and a console is switched to UTF-8 and to the escape sequences
// of a status line for as long as the program runs. Nothing on Linux.
void PrepareConsoleOutput();

// For a window program that writes a few lines (its --help) before it would open a window: on
// Windows such a program has no console, so its output goes to the console of the program that
// started it, when there is one and the output is not redirected. Nothing on Linux.
void UseParentConsole();

// Whether stderr is a terminal (a console on Windows), where a status line can be drawn.
bool StderrIsTerminal();

}  // namespace pelmora
