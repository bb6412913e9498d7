// What the game asks of the window frontend, forwarded to the piece that does each job.
#include "window/sdl_services.h"

#include "platform/data_files.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velnor {

namespace {

// The user's private runtime folder, where the sound link's socket belongs; "" when unset.
std::string RuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir ? dir : "";
}

} // namespace

SdlServices::SdlServices(SdlWindow& window, SdlInputSource& input, InputState& inputState,
                         std::string programFolder, StoredSettingsFile& settings, const Game& game,
                         ComfortOptions comforts)
    : window_(window), input_(input), inputState_(inputState),
      programFolder_(std::move(programFolder)), settings_(settings), game_(game),
      counter_([&window](const std::string& text) { window.SetCaption(text); }), debug_(game),
      sound_(programFolder_, RuntimeDir(), "/tmp"), comforts_(std::move(comforts), sound_, window) {
    // Channel programs starting beside the load would hold back the first picture: they start
    // after it, one a picture, for starting one stops the game until it runs.
    sound_.HoldChannelPrograms();
}

InputRecord SdlServices::PollInput() {
    // Read the devices as they are now, not as the last frame's event handling left them.
    input_.Refresh();
    eventsFetched_ = true;
    if (input_.TakeDeviceChange()) InitJoystick(inputState_, input_, kJoystickDeadZone);
    InputRecord in = velnor::PollInput(inputState_, input_);
    input_.ForgetPresses();
    return in;
}

bool SdlServices::ChannelProgramPresent() {
    return sound_.ChannelProgramPresent();
}

void SdlServices::StartChannelProgram(int channel) {
    sound_.StartChannelProgram(channel);
}

void SdlServices::SetChannelText(int channel, std::string_view text) {
    sound_.SetChannelText(channel, text);
}

void SdlServices::PlayWave(std::string_view file, bool loop) {
    sound_.PlayWave(file, loop);
}

void SdlServices::PlayMusic(std::string_view file) {
    sound_.PlayMusic(file);
}

void SdlServices::DisableMusic() {
    sound_.StopMusic();
}

void SdlServices::PauseMusic() {
    sound_.PauseMusic();
}

bool SdlServices::Present(const Surface& picture) {
    const Surface& shown = comforts_.Decorate(debug_.Decorate(picture), game_.assets.canvas.font);
    // The form marks the rows it draws on: after its own picture, only the rows marked since
    // may differ. Anything shown over it makes the picture another, compared in full.
    const Canvas& form = game_.assets.canvas;
    const bool own = &shown == &form.surface;
    RowsDrawn drawn;
    if (own && ownShown_ && form.RowMarks().size() == static_cast<size_t>(shown.Height()))
        drawn = {form.RowMarks(), shownMark_};
    const bool fresh = window_.Present(shown, drawn);
    ownShown_ = own;
    shownMark_ = form.LastMark();
    sound_.StartHeldChannelProgram();
    // A picture shown with something over it is not the game's own picture.
    return fresh || &shown != &picture;
}

bool SdlServices::IsClose(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_KEYDOWN &&
           (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_F4);
}

bool SdlServices::DoEvents() {
    sound_.Service();
    bool close = std::exchange(closeWhilePaused_, false);
    // The window's events were fetched with this pass's input: what came since is handled at
    // the next pass, a frame later at most, and each pass asks the display server once.
    if (!std::exchange(eventsFetched_, false)) SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (IsClose(e)) close = true;
        if (comforts_.HandleEvent(e)) continue;
        if (e.type == SDL_KEYDOWN) debug_.HandleKey(e.key.keysym.sym);
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            window_.Redraw();
    }
    return close;
}

bool SdlServices::ApplyDisplayMode(const Game& g) {
    GameWindowPlan plan =
        velnor::ApplyDisplayMode(g.Choices().ScreenMode, g.Choices().GameScreenSize, displayModes_);
    Surface backdrop;
    if (plan.backdrop) backdrop = LoadBackdrop(programFolder_ + "/data");
    window_.Apply(plan, backdrop);
    return plan.is640;
}

void SdlServices::WaitForFrame(int frameSkip) {
    pacer_.Wait(frameSkip);
    if (!debug_.Paused()) return;
    // An unchanged picture is not sent again: the window is shown again in full.
    closeWhilePaused_ = debug_.WaitWhilePaused(
        [this] {
            Present(game_.assets.canvas.surface);
            window_.Redraw();
        },
        IsClose);
    pacer_.Restart();
}

bool SdlServices::WaitWhilePaused() {
    if (!comforts_.Paused()) return false;
    bool close = false;
    bool volumeShown = false;
    Present(game_.assets.canvas.surface);
    while (comforts_.Paused() && !close) {
        // Waking a few times a second keeps the sound link served and takes the volume away
        // when its second is over; nothing else runs until an event comes.
        SDL_Event e;
        bool redraw = false;
        if (SDL_WaitEventTimeout(&e, 250)) {
            do {
                if (IsClose(e)) close = true;
                redraw |= comforts_.HandleEvent(e) || e.type == SDL_WINDOWEVENT ||
                          (e.type == SDL_KEYDOWN && debug_.HandleKey(e.key.keysym.sym));
                // Uncovered or shown again (back from minimized): the picture shown last is
                // drawn again, for an unchanged one is not sent.
                if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    window_.Redraw();
            } while (SDL_PollEvent(&e));
        }
        sound_.Service();
        redraw |= volumeShown && !comforts_.ShowingVolume();
        volumeShown = comforts_.ShowingVolume();
        if (redraw) Present(game_.assets.canvas.surface);
    }
    // The picture without PAUSED until the next pass draws its own.
    if (!close) Present(game_.assets.canvas.surface);
    pacer_.Restart();
    return close;
}

// The game waits before it ends so that the channel programs hear "END": one still linking
// must be let in meanwhile.
void SdlServices::Sleep(int milliseconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        sound_.Service();
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(10, end - now)));
    }
}

} // namespace velnor
