// Fuzz target: what a channel program makes of any bytes from the game. Every wave it asks the
// mixer for is a file directly in its sound folder, named for a line of one to three digits
// with that number; nothing counts after "END"; and how the bytes were split into reads
// changes nothing. A volume is always 0..100 per cent.
#include "common/link_protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace velnor;

namespace {

const std::string kFolder = "/opt/game/brumo/";

[[noreturn]] void Finding(const std::string& what, const std::string& path) {
    std::fprintf(stderr, "channel program: %s: %s\n", what.c_str(), path.c_str());
    std::abort();
}

struct Heard {
    std::vector<std::string> waves;
    std::vector<int> volumes;
    bool running = true;
};

// The bytes as reads of the sizes the seed picks (1 to 256 bytes each), or all in one read
// with no seed.
Heard Follow(std::string_view bytes, uint32_t seed) {
    const bool split = seed != 0;
    link::ChannelReader reader(kFolder);
    Heard heard;
    while (!bytes.empty()) {
        size_t size = bytes.size();
        if (split) {
            seed = seed * 1664525u + 1013904223u;
            size = 1 + (seed >> 24);
        }
        const bool running = reader.Feed(
            bytes.substr(0, size),
            [&](const std::string& path) {
                if (!heard.running) Finding("a wave after END", path);
                heard.waves.push_back(path);
            },
            [&](int percent) {
                if (!heard.running) Finding("a volume after END", "");
                if (percent < 0 || percent > 100) Finding("a volume out of range", "");
                heard.volumes.push_back(percent);
            });
        if (!running)
            heard.running = false;
        else if (!heard.running)
            Finding("running again after END", "");
        bytes.remove_prefix(std::min(size, bytes.size()));
    }
    return heard;
}

// The wave's file is in the sound folder itself, and its name is "se", the line's number with
// at least two digits, ".wav".
void CheckWave(const std::string& path, std::string_view line) {
    const std::filesystem::path p(path);
    if (p.lexically_normal().parent_path().string() + "/" != kFolder)
        Finding("a wave outside the sound folder", path);
    const std::string name = p.filename().string();
    if (name.size() < 8 || name.size() > 9 || !name.starts_with("se") || !name.ends_with(".wav"))
        Finding("not a wave name", path);
    const std::string digits = name.substr(2, name.size() - 6);
    for (char c : digits)
        if (c < '0' || c > '9') Finding("not a wave name", path);
    if (std::stoi(digits) != std::stoi(std::string(line)))
        Finding("the wave of another number", path);
}

} // namespace

// The first byte picks how the rest is split into reads; the rest is what the game sent.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Heard whole = Follow(bytes, 0);
    const Heard split = Follow(bytes, data[0] + 1u);
    if (whole.waves != split.waves || whole.volumes != split.volumes ||
        whole.running != split.running)
        Finding("the split into reads changed what played", "");

    // Lines of the text up to the first "END": the digit lines of at most 64 characters play.
    size_t wave = 0, start = 0, end;
    bool ended = false;
    while (!ended && (end = bytes.find('\n', start)) != std::string_view::npos) {
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ended = line == "END";
        const bool digits = !line.empty() && line.size() <= 3 &&
                            line.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits) continue;
        if (wave == whole.waves.size()) Finding("a sound code played nothing", std::string(line));
        CheckWave(whole.waves[wave++], line);
    }
    if (wave != whole.waves.size()) Finding("a wave no line asked for", whole.waves[wave]);
    if (whole.running == ended) Finding("END was missed or made up", "");
    return 0;
}
