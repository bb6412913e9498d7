// Keyboard, joystick and gamepad read through SDL for the input rules.
#include "sdl_input.h"

namespace velnor {

namespace {

// The keys unless the player set others, in the order of InputKey.
constexpr std::array<SDL_Keycode, 8> kDefaultKeys{SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN,
                                                  SDLK_z,    SDLK_x,  SDLK_c,     SDLK_v};

// A direction pushed all the way; the top of the scale AxisValue gives.
constexpr int32_t kAxisMax = 65535;
// What an axis the device lacks reads: the middle of the scale.
constexpr int32_t kAxisCentre = 32768;

// SDL's -32768..32767 onto the 0..65535 scale of the input rules.
int32_t AxisValue(Sint16 v) {
    // -32768 gives 0, 0 gives 32768, 32767 gives 65535.
    return int32_t{v} + 32768;
}

} // namespace

SdlInputSource::SdlInputSource() : keys_(kDefaultKeys) {
    // The watch is handed this object, so it must be removed before the object goes, as the
    // destructor does first.
    SDL_AddEventWatch(&SdlInputSource::WatchEvent, this);
}

SdlInputSource::~SdlInputSource() {
    SDL_DelEventWatch(&SdlInputSource::WatchEvent, this);
    // Lets go of any gamepad or joystick still open.
    Close();
}

int SdlInputSource::WatchEvent(void* self, SDL_Event* e) {
    auto* source = static_cast<SdlInputSource*>(self);
    // Only marked here; the device in use is let go when TakeDeviceChange is next called.
    if (e->type == SDL_JOYDEVICEADDED || e->type == SDL_JOYDEVICEREMOVED)
        source->deviceChanged_ = true;
    // A repeat is skipped so a held key is not marked afresh each repeat; SDLK_UNKNOWN is skipped
    // so it never matches a slot that has no key.
    if (e->type != SDL_KEYDOWN || e->key.repeat || e->key.keysym.sym == SDLK_UNKNOWN) return 0;
    for (size_t i = 0; i < source->keys_.size(); ++i)
        if (source->keys_[i] == e->key.keysym.sym) source->pressed_[i] = true;
    return 0;
}

bool SdlInputSource::TakeDeviceChange() {
    if (!deviceChanged_) return false;
    deviceChanged_ = false;
    // Close sets openId_ to -1, so the next read opens the device again, whichever id it asks for.
    Close();
    return true;
}

bool SdlInputSource::KeyHeld(InputKey key) {
    size_t i = static_cast<size_t>(key);
    // A press seen by the watch counts even if the key was already released before this poll.
    if (pressed_[i]) return true;
    if (keys_[i] == SDLK_UNKNOWN) return false;
    // Where the key with that label is on the layout in use now.
    const SDL_Scancode at = SDL_GetScancodeFromKey(keys_[i]);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // The scancode indexes SDL's keyboard state array, so it is checked against the array's length
    // first.
    return at != SDL_SCANCODE_UNKNOWN && at < count && state[at] != 0;
}

int SdlInputSource::JoystickCount() {
    int n = SDL_NumJoysticks();
    // A negative count from SDL reads as no joysticks.
    return n > 0 ? n : 0;
}

void SdlInputSource::Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (stick_) SDL_JoystickClose(stick_);
    pad_ = nullptr;
    stick_ = nullptr;
    openId_ = -1;
}

bool SdlInputSource::Open(int id) {
    // The same id is not opened twice; an id that failed to open keeps failing until Close resets
    // openId_.
    if (id == openId_) return pad_ || stick_;
    Close();
    openId_ = id;
    if (SDL_IsGameController(id)) pad_ = SDL_GameControllerOpen(id);
    // Falls back to a raw joystick when SDL has no layout for the device or opening it as a
    // gamepad failed.
    if (!pad_) stick_ = SDL_JoystickOpen(id);
    return pad_ || stick_;
}

bool SdlInputSource::ReadJoystick(int id, JoystickReading& reading) {
    if (!Open(id)) return false;
    if (pad_) {
        // An unplugged device reads as nothing, and the caller gets false.
        if (!SDL_GameControllerGetAttached(pad_)) return false;
        ReadGamepad(reading);
    } else {
        if (!SDL_JoystickGetAttached(stick_)) return false;
        ReadRawJoystick(reading);
    }
    return true;
}

void SdlInputSource::ReadGamepad(JoystickReading& reading) {
    auto held = [this](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad_, b) != 0;
    };
    reading.x = AxisValue(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    reading.y = AxisValue(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    // The d-pad counts as the stick pushed all the way.
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) reading.x = 0;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) reading.x = kAxisMax;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP)) reading.y = 0;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) reading.y = kAxisMax;
    // A, B, X and Y become buttons 1 to 4: bits 1, 2, 4 and 8.
    reading.buttons =
        (held(SDL_CONTROLLER_BUTTON_A) ? 1 : 0) | (held(SDL_CONTROLLER_BUTTON_B) ? 2 : 0) |
        (held(SDL_CONTROLLER_BUTTON_X) ? 4 : 0) | (held(SDL_CONTROLLER_BUTTON_Y) ? 8 : 0);
}

void SdlInputSource::ReadRawJoystick(JoystickReading& reading) {
    int axes = SDL_JoystickNumAxes(stick_);
    // A joystick with fewer than two axes reads the missing ones as centred.
    reading.x = axes > 0 ? AxisValue(SDL_JoystickGetAxis(stick_, 0)) : kAxisCentre;
    reading.y = axes > 1 ? AxisValue(SDL_JoystickGetAxis(stick_, 1)) : kAxisCentre;
    if (SDL_JoystickNumHats(stick_) > 0) {
        Uint8 hat = SDL_JoystickGetHat(stick_, 0);
        // A diagonal on the hat sets both axes to their ends.
        if (hat & SDL_HAT_LEFT) reading.x = 0;
        if (hat & SDL_HAT_RIGHT) reading.x = kAxisMax;
        if (hat & SDL_HAT_UP) reading.y = 0;
        if (hat & SDL_HAT_DOWN) reading.y = kAxisMax;
    }
    int buttons = SDL_JoystickNumButtons(stick_);
    reading.buttons = 0;
    // At most the first four buttons are read; button index 2 held sets bit 4.
    for (int b = 0; b < 4 && b < buttons; ++b)
        if (SDL_JoystickGetButton(stick_, b)) reading.buttons |= 1 << b;
}

std::optional<JoystickRange> SdlInputSource::JoystickCapabilities(int id) {
    if (!Open(id)) return std::nullopt;
    // AxisValue maps every SDL reading into 0..kAxisMax, so both axes report that range for any
    // device that opens.
    return JoystickRange{0, kAxisMax, 0, kAxisMax};
}

} // namespace velnor
