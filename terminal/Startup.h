#pragma once

// The terminal's start: the data module and its connection loop, the club's row and the main
// window, without any login. Returns the program's exit code; ends at once, with no window,
// when the connection settings dialog is cancelled.
namespace terminal {

int RunTerminal();

} // namespace terminal
