// Services without a window, sound device or clock, for velnor-sim and the tests.
#include "game/headless.h"

#include <algorithm>

namespace velnor {

InputRecord HeadlessServices::PollInput() {
    // Passes count from 1, so pass 1 reads inputs[0]. Pass 0 wraps to a huge index and, like any
    // pass past the end of the list, gets an empty record.
    size_t i = static_cast<size_t>(game_.play.passNumber - 1);
    return i < inputs.size() ? inputs[i] : InputRecord{};
}

void HeadlessServices::Log(const std::string& what) {
    std::string line = std::to_string(game_.play.passNumber) + " " + what;
    if (soundSink)
        soundSink(line);
    else
        soundLog.push_back(std::move(line));
}

void HeadlessServices::SetChannelText(int channel, std::string_view text) {
    if (logSound) Log("ch" + std::to_string(channel) + " \"" + std::string(text) + "\"");
}

void HeadlessServices::StartChannelProgram(int channel) {
    if (logSound) Log("start ch" + std::to_string(channel));
}

void HeadlessServices::PlayWave(std::string_view file, bool loop) {
    if (logSound) Log("wave " + std::string(file) + (loop ? " loop" : ""));
}

void HeadlessServices::PlayMusic(std::string_view file) {
    if (logSound) Log("music " + std::string(file));
}
void HeadlessServices::DisableMusic() {
    if (logSound) Log("music off");
}
void HeadlessServices::PauseMusic() {
    if (logSound) Log("music pause");
}

// This always reports success. presented counts every call, whether or not the frame is kept.
bool HeadlessServices::Present(const Surface& picture) {
    if (keepFrame) lastFrame = picture;
    ++presented;
    return true;
}

void HeadlessServices::WriteSettings(size_t count, const StoredSettingsEdit& edit) {
    // edit gets the current bytes and returns a whole new set. Only the first count bytes are
    // taken; the rest keep their stored values. count must not exceed the size of the settings.
    StoredSettingsBytes next = edit(settings);
    std::copy_n(next.begin(), count, settings.begin());
}

} // namespace velnor
