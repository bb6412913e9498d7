// Every program's top level: whatever escapes ends the program with one line and status 1.
#pragma once

#include <functional>

namespace velnor {

// Runs the program's body and returns its status. Any exception that escapes it (a GameError,
// running out of memory, anything else) prints "<program>: <message>" on one line to the error
// stream and gives status 1. A broken pipe fails the write and ends nothing.
int RunProgram(const char* program, const std::function<int()>& body);

} // namespace velnor
