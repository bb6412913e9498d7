// Every program's top level: whatever escapes ends the program with one line and status 1.
#include "program_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace velnor {

namespace {

// One line, whatever the message holds.
void Report(const char* program, std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

} // namespace

int RunProgram(const char* program, const std::function<int()>& body) {
    // A reader that went away (standard error on a closed pipe) makes a write fail instead of
    // ending the program before its files are written.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        Report(program, "out of memory");
    } catch (const std::exception& e) {
        Report(program, e.what());
    } catch (...) {
        Report(program, "stopped by an unexpected error");
    }
    return 1;
}

} // namespace velnor
