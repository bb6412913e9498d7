// velnor.conf: what the player sets around the game (volumes, keys, the window's zoom), kept
// apart from config.cfg, which holds only the game's own 64 bytes.
#include "platform/own_settings.h"

#include "platform/safe_file.h"

#include <ini.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace velnor {

namespace {

struct KeyEntry {
    std::string_view setting;
    std::string_view defaultName;
};

// In the order of KeyAction.
constexpr std::array<KeyEntry, kKeyActions> kKeys{{
    {"key_left", "Left"},
    {"key_up", "Up"},
    {"key_right", "Right"},
    {"key_down", "Down"},
    {"key_button1", "Z"},
    {"key_button2", "X"},
    {"key_button3", "C"},
    {"key_button4", "V"},
    {"key_pause", "P"},
    {"key_music_down", "F5"},
    {"key_music_up", "F6"},
    {"key_effects_down", "F7"},
    {"key_effects_up", "F8"},
}};

constexpr int kMaxZoom = 16;

std::optional<long> WholeNumber(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One reading of the file: the line being parsed, and whether it gave a setting.
struct Reading {
    const std::string& path;
    const std::function<bool(std::string_view)>& isKeyName;
    std::ostream& report;
    OwnSettings settings;
    FILE* file = nullptr;
    int line = 0;
    std::string text;     // the line being parsed, without its line end
    bool settled = false; // the line was a setting, good or bad
    bool lineDone = true; // the last piece read ended its line

    Reading(const std::string& p, const std::function<bool(std::string_view)>& k, std::ostream& r)
        : path(p), isKeyName(k), report(r) {}

    void Bad(const std::string& why) { report << path << ':' << line << ": " << why << '\n'; }

    // A line that is neither blank, a comment, a section nor a setting is not understood.
    void FinishLine() {
        if (line == 0 || settled) return;
        size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos) return;
        char first = text[start];
        if (first == '#' || first == ';' || first == '[') return;
        Bad("\"" + text.substr(start) + "\" is not a \"key = value\" line; ignored");
    }

    void Set(std::string_view name, std::string_view value);
};

void Reading::Set(std::string_view name, std::string_view value) {
    settled = true;
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (name == "music_volume" || name == "effects_volume") {
        std::optional<long> v = WholeNumber(value);
        if (!v || !IsVolume(*v))
            return Bad(std::string(name) + " is " + quoted +
                       ", not 0 to 100 in steps of 10; kept at the default");
        (name == "music_volume" ? settings.musicVolume : settings.effectsVolume) =
            static_cast<int>(*v);
        return;
    }
    if (name == "zoom") {
        std::optional<long> v = WholeNumber(value);
        if (!v || *v < 1 || *v > kMaxZoom)
            return Bad("zoom is " + quoted + ", not a whole zoom from 1 to " +
                       std::to_string(kMaxZoom) + "; kept at the default");
        settings.zoom = static_cast<int>(*v);
        return;
    }
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].setting != name) continue;
        if (value.empty() || !isKeyName(value))
            return Bad(std::string(name) + " is " + quoted + ", which names no key; kept at " +
                       std::string(kKeys[i].defaultName));
        settings.keys[i] = value;
        return;
    }
    Bad("no setting is called \"" + std::string(name) + "\"; ignored");
}

char* ReadLine(char* buffer, int size, void* stream) {
    auto& r = *static_cast<Reading*>(stream);
    if (r.lineDone) r.FinishLine();
    char* got = std::fgets(buffer, size, r.file);
    if (!got) return nullptr;
    if (r.lineDone) {
        ++r.line;
        r.text.clear();
        r.settled = false;
    }
    r.text += got;
    r.lineDone = !r.text.empty() && r.text.back() == '\n';
    if (r.lineDone) r.text.pop_back();
    return got;
}

int OnSetting(void* user, const char* /*section*/, const char* name, const char* value) {
    static_cast<Reading*>(user)->Set(name, value);
    return 1;
}

} // namespace

std::string_view KeySettingName(KeyAction action) {
    return kKeys[static_cast<size_t>(action)].setting;
}

std::string_view DefaultKeyName(KeyAction action) {
    return kKeys[static_cast<size_t>(action)].defaultName;
}

OwnSettings::OwnSettings() {
    for (size_t i = 0; i < kKeys.size(); ++i) keys[i] = kKeys[i].defaultName;
}

bool IsVolume(long value) {
    return value >= 0 && value <= OwnSettings::kMaxVolume && value % OwnSettings::kVolumeStep == 0;
}

std::string OwnSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/velnor/velnor.conf";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.config/velnor/velnor.conf";
    return "";
}

OwnSettings LoadOwnSettings(const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report) {
    Reading r(path, isKeyName, report);
    if (path.empty()) return r.settings;
    r.file = std::fopen(path.c_str(), "r");
    if (!r.file) {
        if (errno != ENOENT)
            report << path << ": cannot read it (" << std::strerror(errno)
                   << "); the defaults hold\n";
        return r.settings;
    }
    ini_parse_stream(ReadLine, &r, OnSetting, &r);
    r.FinishLine(); // the last line, when it had no line end
    std::fclose(r.file);
    return r.settings;
}

std::string FormatOwnSettings(const OwnSettings& s) {
    std::string text =
        "# velnor's own settings (config.cfg keeps the game's). Each line is \"key = value\";\n"
        "# a line starting with # is a comment. The game rewrites this file when a volume, a\n"
        "# key or the window's zoom changes.\n"
        "\n"
        "# Volumes in per cent: 0 to 100 in steps of 10.\n";
    text += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    text += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    if (s.zoom > 0) {
        text += "\n# The window's whole zoom, as it was left.\n";
        text += "zoom = " + std::to_string(s.zoom) + "\n";
    }
    text += "\n# Keys by their SDL names (Z, Left, Return, Space, F5, Keypad 8, ...).\n";
    for (size_t i = 0; i < kKeys.size(); ++i)
        text += std::string(kKeys[i].setting) + " = " + s.keys[i] + "\n";
    return text;
}

void SaveOwnSettings(const std::string& path, const OwnSettings& s) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    WriteFileSafely(path, FormatOwnSettings(s));
}

} // namespace velnor
