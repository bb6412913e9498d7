// What the core asks of the game window: input, presenting, pacing, events and the caption.
#include "sdl_services.h"

#include "debug_overlay.h"

#include <filesystem>
#include <unistd.h>
#include <utility>

namespace velnor {

SdlServices::SdlServices(SdlWindow& window, SdlInputSource& input, const InputState& inputState,
                         std::string programFolder, const Game& game)
    : window_(window), input_(input), inputState_(inputState),
      programFolder_(std::move(programFolder)), game_(game) {}

void SdlServices::Present(const Surface& picture) {
    if (!overlay_) {
        window_.Present(picture);
        return;
    }
    overlaid_ = picture;
    DrawDebugOverlay(game_, overlaid_);
    window_.Present(overlaid_);
}

bool SdlServices::DebugKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_F1: overlay_ = !overlay_; break;
    case SDLK_F2: paused_ = !paused_; break;
    case SDLK_F3: step_ = paused_; break;
    case SDLK_ESCAPE:
    case SDLK_F4: return true;
    default: break;
    }
    return false;
}

// Paused: keep the window alive and wait for F2, F3 or a close, which the next DoEvents reports.
void SdlServices::WaitWhilePaused() {
    while (paused_ && !step_ && !closeWhilePaused_) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        if (e.type == SDL_QUIT) closeWhilePaused_ = true;
        if (e.type == SDL_KEYDOWN && DebugKey(e.key.keysym.sym)) closeWhilePaused_ = true;
        if (overlay_ || e.type == SDL_WINDOWEVENT) Present(game_.canvas.surface);
    }
    step_ = false;
    lastFrameTime_ = SDL_GetPerformanceCounter();
}

InputRecord SdlServices::PollInput() {
    // Read the devices as they are now, not as the last frame's event handling left them.
    input_.Refresh();
    InputRecord in = velnor::PollInput(inputState_, input_);
    input_.ForgetPresses();
    return in;
}

bool SdlServices::ChannelProgramPresent() {
    std::string path = programFolder_ + "/brumo/brumo";
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Sound is not wired to the window yet: these requests are dropped.
void SdlServices::SetChannelText(int, std::string_view) {}
void SdlServices::StartChannelProgram(int) {}
void SdlServices::PlayWave(std::string_view, bool) {}
void SdlServices::PlayMusic(std::string_view) {}
void SdlServices::DisableMusic() {}
void SdlServices::PauseMusic() {}

bool SdlServices::DoEvents() {
    bool close = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) close = true;
        if (e.type == SDL_KEYDOWN && DebugKey(e.key.keysym.sym)) close = true;
    }
    close = close || closeWhilePaused_;
    closeWhilePaused_ = false;
    return close;
}

void SdlServices::WaitForFrame(int frameSkip) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t frame = (frequency + 30) / 61; // the nearest whole count
    const uint64_t deadline = lastFrameTime_ + frame * static_cast<uint64_t>(frameSkip);
    // Millisecond sleeps are too coarse for 61 frames a second: sleep until shortly before the
    // deadline, then watch the counter for the rest.
    const uint64_t spin = frequency * 3 / 2000; // 1.5 ms
    uint64_t now = SDL_GetPerformanceCounter();
    if (now + spin < deadline)
        SDL_Delay(static_cast<Uint32>((deadline - spin - now) * 1000 / frequency));
    while (now < deadline) now = SDL_GetPerformanceCounter();
    // The next deadline counts from this reading, so after a stall the game carries on at its
    // pace instead of racing to catch up.
    lastFrameTime_ = now;
    if (paused_) WaitWhilePaused();
}

void SdlServices::CountFrame() {
    std::time_t second = std::time(nullptr);
    if (second == lastSecond_) {
        ++fpsCount_;
    } else {
        window_.SetCaption(std::to_string(fpsCount_) + "fps");
        fpsCount_ = 0;
    }
    lastSecond_ = second;
}

void SdlServices::Sleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

} // namespace velnor
