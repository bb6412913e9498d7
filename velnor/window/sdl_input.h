// Keyboard, joystick and gamepad read through SDL for the input rules.
#pragma once

#include "platform/input.h"

#include <SDL.h>

#include <array>

namespace velnor {

// Keys by their labels on the player's layout (SDL key codes), so Z X C V are the keys marked
// so; the player may set others. The first joystick is used as a gamepad when SDL knows its layout,
// else as a raw joystick; either way on the 0..65535 scale with four buttons.
class SdlInputSource : public InputSource {
  public:
    SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;
    ~SdlInputSource() override;

    // Brings the keyboard and joystick state up to date for this pass's poll.
    void Refresh() { SDL_PumpEvents(); }
    // After a poll: the presses it reported are forgotten.
    void ForgetPresses() { pressed_.fill(false); }
    // The keys of the directions and buttons, in the order of InputKey.
    void SetKeys(const std::array<SDL_Keycode, 8>& keys) { keys_ = keys; }
    // True once after a joystick or gamepad was plugged in or pulled out; the one in use is
    // let go, to be chosen again.
    bool TakeDeviceChange();

    bool KeyHeld(InputKey key) override;
    int JoystickCount() override;
    bool ReadJoystick(int id, JoystickReading& reading) override;
    std::optional<JoystickRange> JoystickCapabilities(int id) override;

  private:
    // Sees every event as SDL queues it. Polling alone would lose a key pressed and released
    // between two polls, so a fresh key-down (not a repeat) counts as held at the next poll.
    static int WatchEvent(void* self, SDL_Event* e);
    bool Open(int id);
    void Close();
    void ReadGamepad(JoystickReading& reading);
    void ReadRawJoystick(JoystickReading& reading);

    std::array<SDL_Keycode, 8> keys_; // by InputKey; SDLK_UNKNOWN: none
    std::array<bool, 8> pressed_{};   // by InputKey
    bool deviceChanged_ = false;
    int openId_ = -1;
    SDL_GameController* pad_ = nullptr;
    SDL_Joystick* stick_ = nullptr;
};

} // namespace velnor
