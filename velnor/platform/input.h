// Keyboard and joystick turned into the one input record of a pass, over any input source.
#pragma once

#include "core/game.h"

#include <array>
#include <cstdint>
#include <optional>

namespace velnor {

// The keys the player's controls read: the four arrows and the letters that act as buttons.
enum class InputKey { Left, Up, Right, Down, Z, X, C, V };

// One reading of a joystick: position on its own scale (0..65535 for ours), pressed-button
// mask with bit 0 = button 1.
struct JoystickReading {
    int32_t x = 0;
    int32_t y = 0;
    int32_t buttons = 0;
};

// The range a joystick reports its position in.
struct JoystickRange {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
};

// What the input rules need from the machine; the SDL frontend provides one, tests a fake.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual bool KeyHeld(InputKey key) = 0;
    // Number of joystick ids there are to try; 0 when there is no joystick support at all.
    virtual int JoystickCount() = 0;
    // False when joystick id does not answer.
    virtual bool ReadJoystick(int id, JoystickReading& reading) = 0;
    // Nothing when the range of joystick id cannot be read.
    virtual std::optional<JoystickRange> JoystickCapabilities(int id) = 0;
};

constexpr int32_t kJoystickDeadZone = 16384;
constexpr int32_t kNoJoystick = -1;
constexpr int32_t kJoystickWithoutCapabilities = -2;

// The frontend's input state: which joystick is used, where its dead zone ends, which keys
// are the buttons.
struct InputState {
    int32_t JoystickId = kNoJoystick;
    int32_t leftLimit = 0;
    int32_t rightLimit = 0;
    int32_t topLimit = 0;
    int32_t bottomLimit = 0;
    std::array<InputKey, 4> ButtonKeys{InputKey::Z, InputKey::X, InputKey::C, InputKey::V};
};

// Picks the first joystick that answers and computes its limits; once, at start-up.
void InitJoystick(InputState& state, InputSource& source, int32_t deadZone);
// This pass's input: the joystick, then the arrows per axis and the button keys as a whole
// on top of it.
InputRecord PollInput(const InputState& state, InputSource& source);

} // namespace velnor
