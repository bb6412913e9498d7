// The player's keys: the names of velnor.conf as the keys with those labels.
#include "window/key_map.h"

#include <optional>
#include <string>

namespace velnor {

namespace {

SDL_Keycode KeycodeOf(std::string_view name) {
    // SDL_GetKeyFromName needs a terminated string, which a string_view need not be; an unknown
    // name gives SDLK_UNKNOWN.
    return SDL_GetKeyFromName(std::string(name).c_str());
}

// The first action before `action` whose key is the same.
std::optional<KeyAction> EarlierWithKey(const OwnSettings& s, KeyAction action) {
    const SDL_Keycode key = KeycodeOf(s.Key(action));
    // Key codes are compared, not names, so two spellings of one key ("z" and "Z") count as the
    // same key.
    for (int i = 0; i < static_cast<int>(action); ++i)
        if (KeycodeOf(s.Key(static_cast<KeyAction>(i))) == key) return static_cast<KeyAction>(i);
    return std::nullopt;
}

} // namespace

bool IsKeyName(std::string_view name) {
    return KeycodeOf(name) != SDLK_UNKNOWN;
}

SDL_Keycode KeyOf(const OwnSettings& s, KeyAction action) {
    // If Button3 names the same key as Left, Left keeps it and Button3 gets SDLK_UNKNOWN, which
    // never matches a key event.
    return EarlierWithKey(s, action) ? SDLK_UNKNOWN : KeycodeOf(s.Key(action));
}

void ReportSharedKeys(const OwnSettings& s, const std::string& path, std::ostream& report) {
    // When three actions share a key, the second and third each get a line naming the first.
    for (int i = 0; i < kKeyActions; ++i) {
        const auto action = static_cast<KeyAction>(i);
        std::optional<KeyAction> earlier = EarlierWithKey(s, action);
        if (!earlier) continue;
        report << path << ": " << KeySettingName(*earlier) << " and " << KeySettingName(action)
               << " are both the key " << SDL_GetKeyName(KeycodeOf(s.Key(action))) << "; it stays "
               << KeySettingName(*earlier) << "'s and " << KeySettingName(action)
               << " does nothing\n";
    }
}

// SdlInputSource indexes these by InputKey, so the order must stay Left, Up, Right, Down, then
// buttons 1 to 4.
std::array<SDL_Keycode, 8> InputKeys(const OwnSettings& s) {
    return {KeyOf(s, KeyAction::Left),    KeyOf(s, KeyAction::Up),
            KeyOf(s, KeyAction::Right),   KeyOf(s, KeyAction::Down),
            KeyOf(s, KeyAction::Button1), KeyOf(s, KeyAction::Button2),
            KeyOf(s, KeyAction::Button3), KeyOf(s, KeyAction::Button4)};
}

} // namespace velnor
