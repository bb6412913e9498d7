// What the window offers around the game: the player's pause, the volumes of music and effects,
// full screen at a key, and velnor.conf kept up to date with them and the window's zoom.
#pragma once

#include "pixels/font.h"
#include "pixels/surface.h"
#include "platform/own_settings.h"
#include "sound/game_sound.h"
#include "window/sdl_window.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace velnor {

struct ComfortOptions {
    OwnSettings settings{};
    std::string path{}; // velnor.conf; "": nothing is written
    // Keeps the launcher's screen mode (1 full screen 320×240, 2 full screen 640×480, 3 window)
    // for the next start.
    std::function<void(int screenMode)> storeScreenMode{};
    // A volume given for this run alone: its changes are not kept either.
    bool musicForThisRun = false, effectsForThisRun = false;
};

class Comforts {
  public:
    Comforts(ComfortOptions options, GameSound& sound, SdlWindow& window);

    // Takes the event when it is one of the comforts: the pause keys (the pause key, Pause, a
    // gamepad's Start) and the window losing the focus, the volume keys, Alt+Enter and F11,
    // the window's size. False for every other event.
    bool HandleEvent(const SDL_Event& e);
    bool Paused() const { return paused_; }
    // The picture with what is to be shown over it (the volume for a second, PAUSED), or the
    // picture itself when there is nothing.
    const Surface& Decorate(const Surface& picture, Font* font);
    // True while a volume is shown over the picture.
    bool ShowingVolume() const;
    const OwnSettings& Settings() const { return settings_; }

  private:
    void TogglePause();
    // Kept in the file under `key`; "" keeps it for this run only.
    void ChangeVolume(int& volume, int step, const char* name, const char* key);
    void ToggleFullScreen();
    void NoteZoom();
    void Keep(const char* key, int value);

    OwnSettings settings_;
    std::string path_;
    std::function<void(int)> storeScreenMode_;
    bool musicForThisRun_, effectsForThisRun_;
    GameSound& sound_;
    SdlWindow& window_;
    SDL_Keycode pauseKey_, musicDown_, musicUp_, effectsDown_, effectsUp_; // SDLK_UNKNOWN: none
    bool paused_ = false;
    bool hadFocus_ = false;
    int zoom_ = 0; // the window's whole zoom as last seen
    std::string volumeText_;
    uint64_t volumeUntil_ = 0; // SDL ticks
    Surface decorated_;
    bool saveReported_ = false;
};

} // namespace velnor
