// What the game asks of the window frontend, forwarded to the piece that does each job.
#include "platform/sdl_services.h"

#include "platform/data_files.h"

#include <filesystem>
#include <unistd.h>
#include <utility>

namespace velnor {

// The frame counter's text goes to the window caption, and the debug decoration reads the same
// game the services were built for.
SdlServices::SdlServices(SdlWindow& window, SdlInputSource& input, const InputState& inputState,
                         std::string programFolder, const Game& game)
    : window_(window), input_(input), inputState_(inputState),
      programFolder_(std::move(programFolder)), game_(game),
      counter_([&window](const std::string& text) { window.SetCaption(text); }), debug_(game) {}

InputRecord SdlServices::PollInput() {
    // Read the devices as they are now, not as the last frame's event handling left them.
    input_.Refresh();
    // The presses are forgotten once the record is taken, so the next poll starts without them.
    InputRecord in = velnor::PollInput(inputState_, input_);
    input_.ForgetPresses();
    return in;
}

bool SdlServices::ChannelProgramPresent() {
    std::string path = programFolder_ + "/brumo/brumo";
    std::error_code ec;
    // Present only when the file is a plain file that this user may run; a failed lookup leaves ec
    // set and gives false rather than throwing.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Sound is not wired to the window yet: these requests are dropped.
void SdlServices::SetChannelText(int, std::string_view) {}
void SdlServices::StartChannelProgram(int) {}
void SdlServices::PlayWave(std::string_view, bool) {}
void SdlServices::PlayMusic(std::string_view) {}
void SdlServices::DisableMusic() {}
void SdlServices::PauseMusic() {}

void SdlServices::Present(const Surface& picture) {
    window_.Present(debug_.Decorate(picture));
}

// A close is the window's own close request, or Escape or F4 pressed.
bool SdlServices::IsClose(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_KEYDOWN &&
           (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_F4);
}

bool SdlServices::DoEvents() {
    // A close seen during a pause in WaitForFrame is reported here once, then cleared.
    bool close = std::exchange(closeWhilePaused_, false);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (IsClose(e)) close = true;
        if (e.type == SDL_KEYDOWN) debug_.HandleKey(e.key.keysym.sym);
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            window_.Redraw();
    }
    return close;
}

bool SdlServices::ApplyDisplayMode(const Game& g) {
    GameWindowPlan plan = velnor::ApplyDisplayMode(g.ScreenMode, g.GameScreenSize, displayModes_);
    Surface backdrop;
    // The backdrop is read from the data folder only when the plan asks for one; otherwise an
    // empty surface is passed.
    if (plan.backdrop) backdrop = LoadBackdrop(programFolder_ + "/data");
    window_.Apply(plan, backdrop);
    return plan.is640;
}

void SdlServices::WaitForFrame(int frameSkip) {
    pacer_.Wait(frameSkip);
    if (!debug_.Paused()) return;
    // While paused, the game's canvas keeps being presented; a close seen meanwhile is kept for
    // the next DoEvents.
    closeWhilePaused_ = debug_.WaitWhilePaused([this] { Present(game_.canvas.surface); }, IsClose);
    // Restarting the pacer keeps the time spent paused out of the frame timing.
    pacer_.Restart();
}

void SdlServices::Sleep(int milliseconds) {
    // Zero or negative waits return at once.
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

} // namespace velnor
