// Every program's top level: whatever escapes ends the program with one line and status 1.
#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace velnor {

// Runs the program's body and returns its status. Any exception that escapes it (a GameError,
// running out of memory, anything else) prints "<program>: <message>" on one line to the error
// stream and gives status 1. A broken pipe fails the write and ends nothing.
int RunProgram(const char* program, const std::function<int()>& body);

// The same, with the command line read first into what `options` binds. --help and --version
// print and give status 0; a command line the options refuse (an unknown option, a value out
// of range, a missing value) prints "<program>: <why>", which names the option, and a line
// pointing at --help, and gives `usageStatus`; the body runs only after a good command line.
int RunProgram(const char* program, CLI::App& options, int argc, char** argv, int usageStatus,
               const std::function<int()>& body);

// The help of `options` in the library's layout, opened by our own synopsis (the lines after
// "Usage: ", wrapped by hand) and closed by the footer the options carry.
void SetSynopsis(CLI::App& options, std::string synopsis);

} // namespace velnor
