// Keyboard and joystick turned into the one input record of a pass, over any input source.
#include "input.h"

namespace velnor {

void InitJoystick(InputState& state, InputSource& source, int32_t deadZone) {
    state.JoystickId = kNoJoystick;
    int count = source.JoystickCount();
    for (int id = 0; id < count; ++id) {
        JoystickReading reading;
        if (source.ReadJoystick(id, reading)) {
            state.JoystickId = id;
            break;
        }
    }
    if (state.JoystickId == kNoJoystick) return;
    std::optional<JoystickRange> range = source.JoystickCapabilities(state.JoystickId);
    if (!range) {
        state.JoystickId = kJoystickWithoutCapabilities;
        return;
    }
    state.leftLimit = range->minX + deadZone;
    state.rightLimit = range->maxX - deadZone;
    state.topLimit = range->minY + deadZone;
    state.bottomLimit = range->maxY - deadZone;
}

namespace {

int Held(InputSource& source, InputKey key) {
    return source.KeyHeld(key) ? 1 : 0;
}

} // namespace

InputRecord PollInput(const InputState& state, InputSource& source) {
    InputRecord in;
    if (state.JoystickId >= 0) {
        // A joystick that stops answering reads as centred with nothing pressed.
        JoystickReading j;
        if (source.ReadJoystick(state.JoystickId, j)) {
            in.x = static_cast<int16_t>((j.x > state.rightLimit) - (j.x < state.leftLimit));
            in.y = static_cast<int16_t>((j.y > state.bottomLimit) - (j.y < state.topLimit));
            in.buttons = j.buttons;
        }
    }
    // Both keys of one axis cancel to 0, and then the joystick's value for that axis stands.
    int dx = Held(source, InputKey::Right) - Held(source, InputKey::Left);
    if (dx != 0) in.x = static_cast<int16_t>(dx);
    int dy = Held(source, InputKey::Down) - Held(source, InputKey::Up);
    if (dy != 0) in.y = static_cast<int16_t>(dy);
    int32_t keys = 0;
    for (int i = 0; i < 4; ++i) keys += Held(source, state.ButtonKeys[i]) << i;
    if (keys != 0) in.buttons = keys;
    return in;
}

} // namespace velnor
