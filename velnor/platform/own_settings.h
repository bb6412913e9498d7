// velnor.conf: what the player sets around the game (volumes, keys, the window's zoom), kept
// apart from config.cfg, which holds only the game's own 64 bytes.
#pragma once

#include "platform/data_files.h"

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace velnor {

// The keys the player can set, in the order the file lists them.
enum class KeyAction {
    Left,
    Up,
    Right,
    Down,
    Button1,
    Button2,
    Button3,
    Button4,
    Pause,
    MusicDown,
    MusicUp,
    EffectsDown,
    EffectsUp,
};
inline constexpr int kKeyActions = 13;

// The file's name for each key ("key_left") and its default SDL key name ("Left").
std::string_view KeySettingName(KeyAction action);
std::string_view DefaultKeyName(KeyAction action);

struct OwnSettings {
    static constexpr int kMaxVolume = 100;
    static constexpr int kVolumeStep = 10;
    int musicVolume = kMaxVolume;   // per cent, in steps of 10
    int effectsVolume = kMaxVolume; // per cent, in steps of 10
    static constexpr int kMaxZoom = 16;
    int zoom = 0; // the window's last whole zoom of the 320×240 picture; 0: the largest that fits
    std::array<std::string, kKeyActions> keys;

    OwnSettings();
    std::string& Key(KeyAction a) { return keys[static_cast<size_t>(a)]; }
    const std::string& Key(KeyAction a) const { return keys[static_cast<size_t>(a)]; }
    bool operator==(const OwnSettings&) const = default;
};

// A volume as the settings keep it: 0..100 in steps of 10; anything else is not one.
bool IsVolume(long value);

// The most velnor.conf may hold: a few hundred bytes of settings, with room for any comments.
// A larger file is refused whole and its defaults hold.
inline constexpr FileLimit kOwnSettingsFile{"settings file", size_t{64} << 10};
// The longest line the INI reader takes whole (its line buffer, less the end): a longer line
// is never a setting.
inline constexpr size_t kOwnSettingsLine = 199;

// $XDG_CONFIG_HOME/velnor/velnor.conf, else ~/.config/velnor/velnor.conf; "" if neither is set.
std::string OwnSettingsPath();
// The settings of a file's text. Each bad line (not "key = value", an unknown key, a value out
// of range, a key name isKeyName refuses, a line longer than kOwnSettingsLine that is not a
// comment) is reported to `report` as "path:line: why" and leaves that setting as it was. A
// text holding a NUL byte is no settings file: a GameError naming path.
OwnSettings ReadOwnSettings(std::string_view text, const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report);
// The settings in path; a missing file gives the defaults. Only a plain file within
// kOwnSettingsFile is read, without waiting on it; any other is refused in one line to
// `report` and the defaults hold. Bad lines are reported as ReadOwnSettings does.
OwnSettings LoadOwnSettings(const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report);
// The text of a new file: every setting at the value given, with a comment on what it takes.
std::string FormatOwnSettings(const OwnSettings& s);
// The text with `key` set to `value`: the value on the last line that sets it replaced (that
// line is the one read), or a line added at the end; every other byte stays. A text
// ReadOwnSettings refuses is a GameError naming path.
std::string EditOwnSettings(std::string_view text, std::string_view key, std::string_view value,
                            const std::string& path);
// Keeps one change of the player's (music_volume, effects_volume or zoom) in the file: read
// again under the lock, edited by EditOwnSettings, written back by the safe writer, so that
// another game's changes and every line of the player's stay. A missing or empty file starts
// as FormatOwnSettings of the defaults; a zoom beyond what the reader takes is kept as the
// largest it takes. A file that cannot be read, that its owner made read-only, or that is not
// a plain file is left as it is: a GameError says why.
void KeepOwnSetting(const std::string& path, std::string_view key, int value);

} // namespace velnor
