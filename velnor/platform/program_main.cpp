// Every program's top level: whatever escapes ends the program with one line and status 1.
#include "program_main.h"

#include "common/shown_text.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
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

// The help as the programs have always opened it: the synopsis first, then what the program
// does, then the options and the footer in the library's layout.
class SynopsisFormatter : public CLI::Formatter {
  public:
    explicit SynopsisFormatter(std::string synopsis) : synopsis_(std::move(synopsis)) {
        column_width(24);
    }
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage: " + synopsis_;
    }
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        std::string description = app->get_description();
        return make_usage(app, name) + (description.empty() ? "" : description + "\n") +
               make_groups(app, mode) + make_footer(app);
    }

  private:
    std::string synopsis_;
};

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

int RunProgram(const char* program, CLI::App& options, int argc, char** argv, int usageStatus,
               const std::function<int()>& body) {
    return RunProgram(program, [&] {
        try {
            options.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            std::fputs(options.help().c_str(), stdout);
            return 0;
        } catch (const CLI::CallForVersion& e) {
            std::printf("%s\n", e.what());
            return 0;
        } catch (const CLI::ParseError& e) {
            // The library quotes the arguments as they came: escape what could act on the
            // terminal.
            Report(program, ShownPath(e.what()));
            std::fprintf(stderr, "Try '%s --help'.\n", program);
            return usageStatus;
        }
        return body();
    });
}

void SetSynopsis(CLI::App& options, std::string synopsis) {
    options.formatter(std::make_shared<SynopsisFormatter>(std::move(synopsis)));
}

} // namespace velnor
