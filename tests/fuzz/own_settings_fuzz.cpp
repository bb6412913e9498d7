// Fuzz target: velnor.conf of any content, read, then one volume or the zoom changed in it as a
// volume key or a resize does. A text that is refused is refused by the editor too; otherwise
// the change is one line (the one read, or a new last line), every other line stays, the text
// reads back the same but for that setting and with no new complaint, and making the same
// change again writes the text back unchanged.
#include "common/errors.h"
#include "platform/own_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace velnor;

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "velnor.conf round trip: %s\n", what);
    std::abort();
}

// Key names as the game would take them, without SDL: a few printable words.
bool IsKeyName(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    for (char c : name)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

const std::string kPath = "velnor.conf";

struct Read {
    bool refused = false;
    OwnSettings settings;
    std::string report;
};

Read ReadText(const std::string& text) {
    Read r;
    std::ostringstream report;
    try {
        r.settings = ReadOwnSettings(text, kPath, IsKeyName, report);
    } catch (const GameError&) {
        r.refused = true;
    }
    r.report = report.str();
    return r;
}

// The lines with their ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

void CheckOneLine(const std::string& before, const std::string& after, const std::string& added) {
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    if (b.size() == a.size()) {
        size_t changed = 0;
        for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
        if (changed > 1) Finding("more than one line changed");
        return;
    }
    if (b.size() != a.size() + 1) Finding("lines came or went");
    for (size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] != b[i]) Finding("a line changed as one was added");
    if (!a.empty() && b[a.size() - 1] != a.back() && b[a.size() - 1] != a.back() + "\n")
        Finding("the last line changed as one was added");
    if (b.back() != added) Finding("the added line is not the setting");
}

// Every complaint about the changed text was made about the text before.
void CheckNoNewComplaint(const std::string& before, const std::string& after) {
    std::istringstream lines(after);
    for (std::string line; std::getline(lines, line);)
        if (before.find(line + "\n") == std::string::npos) Finding("a new complaint");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size - 2);
    static const char* const kKeys[] = {"music_volume", "effects_volume", "zoom"};
    const std::string key = kKeys[data[size - 2] % 3];
    const int value = key == "zoom" ? 1 + data[size - 1] % OwnSettings::kMaxZoom
                                    : data[size - 1] % 11 * OwnSettings::kVolumeStep;
    const std::string shown = std::to_string(value);

    const Read before = ReadText(text);
    std::string edited;
    try {
        edited = EditOwnSettings(text, key, shown, kPath);
    } catch (const GameError&) {
        if (!before.refused) Finding("the editor refused a text the reader took");
        return 0;
    }
    if (before.refused) Finding("the editor changed a text the reader refused");

    CheckOneLine(text, edited, key + " = " + shown + "\n");
    const Read after = ReadText(edited);
    if (after.refused) Finding("the changed text is refused");
    OwnSettings expected = before.settings;
    (key == "zoom"           ? expected.zoom
     : key == "music_volume" ? expected.musicVolume
                             : expected.effectsVolume) = value;
    if (!(after.settings == expected)) Finding("the change did not read back alone");
    CheckNoNewComplaint(before.report, after.report);
    if (EditOwnSettings(edited, key, shown, kPath) != edited)
        Finding("the same change again changed the text");
    return 0;
}
