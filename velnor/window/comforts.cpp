// What the window offers around the game: the player's pause, the volumes of music and effects,
// full screen at a key, and velnor.conf kept up to date with them and the window's zoom.
#include "window/comforts.h"

#include "window/key_map.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace velnor {

namespace {

constexpr uint64_t kVolumeShownMs = 1000;

// A line of text centred on a black band across the picture at y, so that it reads over any
// picture.
void Banner(Surface& s, Font& font, int y, const std::string& text, double points) {
    const int scale = std::max(1, s.Width() / 320);
    const int w = font.TextWidth(text, points);
    const int h = static_cast<int>(points * 96 / 72) + 4 * scale;
    s.Fill({(s.Width() - w) / 2 - 6 * scale, y, w + 12 * scale, h}, 0x000000);
    font.Draw(s, (s.Width() - w) / 2, y + 2 * scale, text, 0xFFFFFF, points, false);
}

// The picture at half its brightness.
void Dim(Surface& s) {
    for (uint32_t& p : s.Pixels()) p = (p >> 1) & 0x7F7F7F;
}

} // namespace

Comforts::Comforts(ComfortOptions options, GameSound& sound, SdlWindow& window)
    : settings_(std::move(options.settings)), path_(std::move(options.path)),
      storeScreenMode_(std::move(options.storeScreenMode)),
      musicForThisRun_(options.musicForThisRun), effectsForThisRun_(options.effectsForThisRun),
      sound_(sound), window_(window), pauseKey_(KeyOf(settings_, KeyAction::Pause)),
      musicDown_(KeyOf(settings_, KeyAction::MusicDown)),
      musicUp_(KeyOf(settings_, KeyAction::MusicUp)),
      effectsDown_(KeyOf(settings_, KeyAction::EffectsDown)),
      effectsUp_(KeyOf(settings_, KeyAction::EffectsUp)), zoom_(window.WindowZoom()) {
    sound_.SetMusicVolume(settings_.musicVolume);
    sound_.SetEffectsVolume(settings_.effectsVolume);
}

bool Comforts::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hadFocus_ = true;
        // Only a focus the window had can be lost: a window that never had it is not left.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && hadFocus_ && !paused_) TogglePause();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) NoteZoom();
        return false; // the window redraws on these too
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        TogglePause();
        return true;
    }
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Keysym& key = e.key.keysym;
    if (key.sym == SDLK_UNKNOWN) return false;
    if (key.sym == pauseKey_ || key.sym == SDLK_PAUSE) {
        TogglePause();
    } else if (key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT))) {
        ToggleFullScreen();
    } else if (key.sym == musicDown_ || key.sym == musicUp_) {
        ChangeVolume(settings_.musicVolume, key.sym == musicUp_ ? 1 : -1, "MUSIC",
                     musicForThisRun_ ? "" : "music_volume");
        sound_.SetMusicVolume(settings_.musicVolume);
    } else if (key.sym == effectsDown_ || key.sym == effectsUp_) {
        ChangeVolume(settings_.effectsVolume, key.sym == effectsUp_ ? 1 : -1, "EFFECTS",
                     effectsForThisRun_ ? "" : "effects_volume");
        sound_.SetEffectsVolume(settings_.effectsVolume);
    } else {
        return false;
    }
    return true;
}

void Comforts::TogglePause() {
    paused_ = !paused_;
    sound_.Hold(paused_);
}

void Comforts::ChangeVolume(int& volume, int step, const char* name, const char* key) {
    volume = std::clamp(volume + step * OwnSettings::kVolumeStep, 0, OwnSettings::kMaxVolume);
    volumeText_ = std::string(name) + " " + std::to_string(volume) + "%";
    volumeUntil_ = SDL_GetTicks64() + kVolumeShownMs;
    if (*key) Keep(key, volume);
}

void Comforts::ToggleFullScreen() {
    const int mode = window_.ToggleFullScreen();
    if (storeScreenMode_) storeScreenMode_(mode);
}

// The player's own size of the window: kept when it is another whole zoom.
void Comforts::NoteZoom() {
    const int zoom = window_.WindowZoom();
    if (zoom <= 0 || zoom == zoom_) return;
    zoom_ = settings_.zoom = zoom;
    Keep("zoom", zoom);
}

// The one line of the change, in the player's file; a file the game may not change is said
// once.
void Comforts::Keep(const char* key, int value) {
    if (path_.empty()) return;
    try {
        KeepOwnSetting(path_, key, value);
    } catch (const std::exception& e) {
        if (!saveReported_)
            std::cerr << "velnor: " << e.what() << "; changes are kept for this run only\n";
        saveReported_ = true;
    }
}

bool Comforts::ShowingVolume() const {
    return volumeUntil_ != 0 && SDL_GetTicks64() < volumeUntil_;
}

const Surface& Comforts::Decorate(const Surface& picture, Font* font) {
    const bool volume = ShowingVolume();
    if ((!volume && !paused_) || !font) {
        // The copy is needed only while something is shown over the picture.
        if (!decorated_.Empty()) decorated_ = Surface();
        return picture;
    }
    decorated_ = picture;
    const int scale = std::max(1, picture.Width() / 320);
    if (paused_) {
        Dim(decorated_);
        Banner(decorated_, *font, picture.Height() / 2 - 12 * scale, "PAUSED", 16 * scale);
    }
    if (volume) Banner(decorated_, *font, picture.Height() - 40 * scale, volumeText_, 8 * scale);
    return decorated_;
}

} // namespace velnor
