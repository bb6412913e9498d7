// velnor.conf: what the player sets around the game (volumes, keys, the window's zoom), kept
// apart from config.cfg, which holds only the game's own 64 bytes.
#pragma once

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
    int zoom = 0; // the window's last whole zoom of the 320×240 picture; 0: the largest that fits
    std::array<std::string, kKeyActions> keys;

    OwnSettings();
    std::string& Key(KeyAction a) { return keys[static_cast<size_t>(a)]; }
    const std::string& Key(KeyAction a) const { return keys[static_cast<size_t>(a)]; }
    bool operator==(const OwnSettings&) const = default;
};

// A volume as the settings keep it: 0..100 in steps of 10; anything else is not one.
bool IsVolume(long value);

// $XDG_CONFIG_HOME/velnor/velnor.conf, else ~/.config/velnor/velnor.conf; "" if neither is set.
std::string OwnSettingsPath();
// The settings in path; a missing file gives the defaults. Each bad line (not "key = value", an
// unknown key, a value out of range, a key name isKeyName refuses) is reported to `report` as
// "path:line: why" and leaves that setting at its default.
OwnSettings LoadOwnSettings(const std::string& path,
                            const std::function<bool(std::string_view)>& isKeyName,
                            std::ostream& report);
// The file's text: every setting with a comment on what it takes.
std::string FormatOwnSettings(const OwnSettings& s);
// Writes the file whole through the safe writer, making its folder; a GameError naming the
// file when that fails.
void SaveOwnSettings(const std::string& path, const OwnSettings& s);

} // namespace velnor
