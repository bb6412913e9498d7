// velnor.conf: what the player sets around the game (volumes, keys, the window's zoom), kept
// apart from config.cfg, which holds only the game's own 64 bytes.
#include "platform/own_settings.h"

#include "common/errors.h"
#include "core/text_fields.h"
#include "platform/safe_file.h"

#include <ini.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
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

constexpr int kMaxZoom = OwnSettings::kMaxZoom;

std::optional<long> WholeNumber(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A line that sets nothing and needs no word: blank, a comment or a section.
bool IsQuiet(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && IsSpace(line[start])) ++start;
    return start == line.size() || line[start] == '#' || line[start] == ';' || line[start] == '[';
}

// One setting as the INI reader found it on a line.
struct FoundSetting {
    int line;
    std::string_view name, value;
    size_t valueAt; // where the value starts in the whole text
};

// The text read line by line through the INI reader. Each line goes to it whole and from its
// first non-blank byte: a value never runs on into an indented next line, so that each setting
// is the one line that sets it. A line too long for the reader never reaches it.
class Scan {
  public:
    Scan(std::string_view text, std::function<void(const FoundSetting&)> onSetting,
         std::function<void(int line, std::string_view text, bool tooLong)> onOther)
        : text_(text), onSetting_(std::move(onSetting)), onOther_(std::move(onOther)) {
        ini_parse_stream(ReadLine, this, OnSetting, this);
        FinishLine();
    }

  private:
    static char* ReadLine(char* buffer, int size, void* stream) {
        auto& s = *static_cast<Scan*>(stream);
        for (;;) {
            s.FinishLine();
            if (s.next_ >= s.text_.size()) return nullptr;
            const size_t end = std::min(s.text_.find('\n', s.next_), s.text_.size());
            std::string_view line = s.text_.substr(s.next_, end - s.next_);
            const size_t lineAt = s.next_;
            s.next_ = end + 1;
            ++s.line_;
            s.pending_ = line;
            s.settled_ = false;
            size_t from = 0;
            while (from < line.size() && IsSpace(line[from])) ++from;
            if (line.size() - from > std::min(kOwnSettingsLine, static_cast<size_t>(size) - 1)) {
                if (!IsQuiet(line)) s.onOther_(s.line_, line, true);
                s.settled_ = true;
                continue;
            }
            s.handedAt_ = lineAt + from;
            s.buffer_ = buffer;
            std::memcpy(buffer, line.data() + from, line.size() - from);
            buffer[line.size() - from] = '\0';
            return buffer;
        }
    }

    static int OnSetting(void* user, const char* /*section*/, const char* name, const char* value) {
        auto& s = *static_cast<Scan*>(user);
        s.settled_ = true;
        s.onSetting_({s.line_, name, value, s.handedAt_ + static_cast<size_t>(value - s.buffer_)});
        return 1;
    }

    // A line that is neither blank, a comment, a section nor a setting is not understood.
    void FinishLine() {
        if (line_ > 0 && !settled_ && !IsQuiet(pending_)) onOther_(line_, pending_, false);
        settled_ = true;
    }

    std::string_view text_;
    std::function<void(const FoundSetting&)> onSetting_;
    std::function<void(int, std::string_view, bool)> onOther_;
    size_t next_ = 0, handedAt_ = 0; // the next line, and where the line handed over starts
    const char* buffer_ = nullptr;
    int line_ = 0;
    std::string_view pending_;
    bool settled_ = true;
};

std::string CannotRead(const std::string& path) {
    return std::string("cannot read ") + kOwnSettingsFile.what + " " + ShownPath(path) + ": ";
}

// Settings are text: a NUL byte says the file is something else, which is never read or edited.
void RefuseNonText(std::string_view text, const std::string& path) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return;
    const auto line = std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(nul), '\n');
    throw GameError(CannotRead(path) + "it holds a NUL byte (line " + std::to_string(line + 1) +
                    "), so it is not a text file");
}

// One reading of the settings: each setting found checked and taken, each bad line said.
struct Reading {
    const std::string shownPath;
    const std::function<bool(std::string_view)>& isKeyName;
    std::ostream& report;
    OwnSettings settings;
    int line = 0;

    void Bad(const std::string& why) { report << shownPath << ':' << line << ": " << why << '\n'; }
    void Set(std::string_view name, std::string_view value);
};

void Reading::Set(std::string_view name, std::string_view value) {
    const std::string quoted = QuotedText(value);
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
    Bad("no setting is called " + QuotedText(name) + "; ignored");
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

OwnSettings ReadOwnSettings(std::string_view text, const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report) {
    RefuseNonText(text, path);
    Reading r{ShownPath(path), isKeyName, report, {}};
    Scan(
        text,
        [&](const FoundSetting& f) {
            r.line = f.line;
            r.Set(f.name, f.value);
        },
        [&](int line, std::string_view bad, bool tooLong) {
            r.line = line;
            r.Bad(tooLong ? "the line is longer than " + std::to_string(kOwnSettingsLine) +
                                " bytes, which no setting is; ignored"
                          : QuotedText(bad.substr(bad.find_first_not_of(" \t\r\v\f"))) +
                                " is not a \"key = value\" line; ignored");
        });
    return r.settings;
}

OwnSettings LoadOwnSettings(const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report) {
    if (path.empty()) return {};
    try {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
        return ReadOwnSettings(ReadFile(path, kOwnSettingsFile), path, isKeyName, report);
    } catch (const GameError& e) {
        report << "velnor: " << e.what() << "; the defaults hold\n";
        return {};
    }
}

std::string FormatOwnSettings(const OwnSettings& s) {
    std::string text =
        "# velnor's own settings (config.cfg keeps the game's). Each line is \"key = value\";\n"
        "# a line starting with # is a comment. When a volume or the window's zoom changes,\n"
        "# the game changes its line and leaves every other line as it is.\n"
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

std::string EditOwnSettings(std::string_view text, std::string_view key, std::string_view value,
                            const std::string& path) {
    RefuseNonText(text, path);
    // Where the value of the line that sets key is, and its length.
    auto lastValue = [&](std::string_view in) {
        std::optional<std::pair<size_t, size_t>> last;
        Scan(
            in,
            [&](const FoundSetting& f) {
                if (f.name == key) last = {f.valueAt, f.value.size()};
            },
            [](int, std::string_view, bool) {});
        return last;
    };
    const auto last = lastValue(text);
    std::string out(text);
    if (!last) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        return out + std::string(key) + " = " + std::string(value) + "\n";
    }
    const auto [at, size] = *last;
    const size_t lineAt = text.rfind('\n', at - 1) + 1; // npos + 1: the first line
    const size_t lineEnd = std::min(text.find('\n', at), text.size()) - size + value.size();
    out.replace(at, size, value);
    // The line becomes the setting alone when the new value would not read back as it is: the
    // line grown too long for the reader, or an empty value now run into a comment after it.
    const auto now = lastValue(out);
    if (lineEnd - lineAt > kOwnSettingsLine || !now ||
        out.compare(now->first, now->second, value) != 0)
        out.replace(lineAt, lineEnd - lineAt, std::string(key) + " = " + std::string(value));
    return out;
}

void KeepOwnSetting(const std::string& path, std::string_view key, int value) {
    if (key == "zoom") value = std::clamp(value, 1, kMaxZoom);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    UpdateFileSafely(path, kOwnSettingsFile, [&](const std::string& current) {
        std::string next =
            EditOwnSettings(current.empty() ? FormatOwnSettings(OwnSettings{}) : current, key,
                            std::to_string(value), path);
        if (next.size() > kOwnSettingsFile.maxBytes)
            throw GameError("cannot write " + ShownPath(path) + ": it would grow past " +
                            std::to_string(kOwnSettingsFile.maxBytes) +
                            " bytes, more than the game reads");
        return next;
    });
}

} // namespace velnor
