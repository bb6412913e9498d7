// Fuzz target: any replay file. It is read, or refused with a GameError in one line; what is
// read is written again as text that reads back as the same replay; and up to 300 of its
// passes play headless under the replay, comparing as they go. A replay may only end its run
// with a GameError; anything else is a finding.
#include "play_stage.h"

#include "replay/replay_file.h"
#include "replay/replay_session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace velnor;

namespace {

[[noreturn]] void Finding(const char* what, std::string_view detail) {
    std::fprintf(stderr, "replay: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

void CheckMessage(const GameError& e) {
    if (std::string_view(e.what()).find('\n') != std::string_view::npos)
        Finding("a message broke its line", e.what());
}

void CheckWrittenReadsBack(const ReplayFile& file) {
    const std::string written = FormatReplay(file);
    try {
        if (FormatReplay(ParseReplay(written, "written.rep")) != written)
            Finding("a written replay reads back differently", written);
    } catch (const GameError& e) {
        Finding("a written replay does not read back", e.what());
    }
}

void Play(const ReplayFile& file, int passes) {
    FuzzGame run;
    ReplaySession session(run.services, file, {.compare = true});
    run.g.services = &session;
    try {
        LoadGame(run.g, session.PlayedChoices());
        session.Begin(run.g);
        session.RunPasses(run.g, passes);
        if (const auto& d = session.FirstDifference()) (void)d->Describe();
    } catch (const GameError& e) {
        CheckMessage(e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplayFile file;
    try {
        file = ParseReplay(std::string(reinterpret_cast<const char*>(data), size), "fuzz.rep");
    } catch (const GameError& e) {
        CheckMessage(e);
        return 0;
    }
    CheckWrittenReadsBack(file);
    Play(file, 300);
    return 0;
}
