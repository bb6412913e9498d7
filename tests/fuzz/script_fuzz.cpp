// Fuzz target: any stage script, then 300 passes of the stage it describes with wandering
// input. A script may only end the run with a GameError; anything else is a finding.
#include "play_stage.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first byte picks the launch choices and the input; the rest is the script of stage 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    velnor::PlayStage(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1), 300);
    return 0;
}
