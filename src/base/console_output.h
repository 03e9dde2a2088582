#pragma once

namespace pelmora {

// Sets stdout and stderr up for a console program, once, first thing in main. On Windows they
// are switched to binary, so that the bytes written are the same as on Linux (a record line's
// own CR LF is not made CR CR LF), and a console is switched to UTF-8 and to the escape sequences
// of a status line for as long as the program runs. Nothing on Linux.
void PrepareConsoleOutput();

// Whether stderr is a terminal (a console on Windows), where a status line can be drawn.
bool StderrIsTerminal();

}  // namespace pelmora
