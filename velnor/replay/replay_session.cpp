// A run of the game under a replay: recording what the player did, or playing a replay back
// and comparing every pass with what it recorded.
#include "replay/replay_session.h"

#include "common/errors.h"
#include "game/main_loop.h"

#include <array>
#include <string>

namespace velnor {

namespace {

// Channels 1 to 4 each have their own name; index 0 is also the name for every channel outside
// that range.
constexpr std::array<std::string_view, 5> kChannels = {"ch0", "ch1", "ch2", "ch3", "ch4"};

// Any channel outside 1..4, such as 0 or 7, is folded as "ch0", so the sound digest cannot tell
// those channels apart.
std::string_view ChannelName(int channel) {
    return channel >= 1 && channel <= 4 ? kChannels[static_cast<size_t>(channel)] : kChannels[0];
}

} // namespace

// Without compare or keepActual, nothing is folded and the run only counts passes. The reserves
// size the kept checks and trace to match the file's.
ReplaySession::ReplaySession(Services& inner, const ReplayFile& file, PlayOptions options)
    : inner_(inner), playing_(true), folding_(options.compare || options.keepActual),
      played_(&file), play_(options), cursor_(file.inputs) {
    if (play_.keepActual) {
        actualChecks_.reserve(file.checks.size());
        actualTrace_.reserve(file.trace.size());
    }
}

// Recording always folds, because every check and trace entry it writes comes from the running
// check.
ReplaySession::ReplaySession(Services& inner, ReplayFile& file, RecordOptions options)
    : inner_(inner), playing_(false), folding_(true), recorded_(&file), record_(options),
      cursor_(file.inputs) {}

// Playback forces the recorded start stage. Recording captures version, choices, settings and
// stage after the load but before the main loop's activation can change them.
bool ReplaySession::Begin(Game& g) {
    if (playing_) {
        g.play.StageId = played_->stage;
    } else {
        recorded_->program = ProgramVersion();
        recorded_->choices = g.Choices();
        recorded_->settings = g.stored.SettingsBytes;
        recorded_->stage = g.play.StageId;
    }
    return ActivateMainLoop(g) == PassResult::GoOn;
}

// A pass that ends the game skips EndPass, so it is neither counted nor compared. In playback the
// loop also stops once Finished reports the file's pass count reached.
bool ReplaySession::RunPasses(Game& g, int64_t count) {
    for (int64_t i = 0; i < count && !Finished(); ++i) {
        if (RunPass(g) == PassResult::Ended) return false;
        EndPass(g);
    }
    return true;
}

// The pass is counted even when nothing is folded, so Finished also works for a plain playback.
void ReplaySession::EndPass(const Game& g) {
    ++passes_;
    if (!folding_) return;
    PassTrace trace = check_.EndPass(g);
    if (playing_) {
        ComparePass(g, trace);
        return;
    }
    // This is kept so that an AddCheck called from outside after this pass can label its check
    // with this pass's screen.
    lastScreen_ = ScreenName(g);
    if (record_.trace) recorded_->trace.push_back(trace);
    // With checkEvery 600, checks fall at passes 600, 1200, and so on.
    if (record_.checkEvery > 0 && passes_ % record_.checkEvery == 0) AddCheck();
}

// Trace entry index is passes_ minus traceFrom; with traceFrom 5, pass 7 reads entry 2. Only the
// first difference is ever stored.
void ReplaySession::ComparePass(const Game& g, const PassTrace& trace) {
    const ReplayFile& file = *played_;
    if (!file.trace.empty() && passes_ >= file.traceFrom) {
        if (play_.keepActual) actualTrace_.push_back(trace);
        if (play_.compare && !difference_) {
            const PassTrace& expected = file.trace[static_cast<size_t>(passes_ - file.traceFrom)];
            difference_ = CompareTrace(passes_, expected, trace, g);
            // Before the trace's first pass only the checks tell where the run still matched.
            if (difference_ && passes_ == file.traceFrom) difference_->lastMatch = lastMatch_;
        }
    }
    // Checks are in pass order, so nextCheck_ only advances when a check's pass is reached
    // exactly.
    if (nextCheck_ >= file.checks.size() || file.checks[nextCheck_].pass != passes_) return;
    const ReplayCheck& expected = file.checks[nextCheck_];
    const RunningDigests& actual = check_.Digests();
    if (play_.keepActual) actualChecks_.push_back({passes_, ScreenName(g), actual});
    if (play_.compare && !difference_ && actual != expected.digests) {
        Difference d;
        d.pass = passes_;
        d.lastMatch = lastMatch_;
        d.state = actual.state != expected.digests.state;
        d.pixels = actual.pixels != expected.digests.pixels;
        d.sound = actual.sound != expected.digests.sound;
        difference_ = d;
    }
    // This advances at every check reached. A mismatch has already copied the earlier value into
    // difference_, and later passes leave that value alone.
    lastMatch_ = passes_;
    ++nextCheck_;
}

// Any earlier trace is discarded. If this is called after 100 passes, the trace starts at pass
// 101.
void ReplaySession::StartTrace() {
    recorded_->trace.clear();
    recorded_->traceFrom = passes_ + 1;
    record_.trace = true;
}

// No check is taken before the first pass, and none is added twice when checkEvery already added
// one at this pass.
void ReplaySession::AddCheck() {
    if (passes_ == 0) return;
    if (!recorded_->checks.empty() && recorded_->checks.back().pass == passes_) return;
    recorded_->checks.push_back({passes_, lastScreen_, check_.Digests()});
}

// Input, notes and pass count come from the played file; checks and trace come from this run.
ReplayFile ReplaySession::Rerecorded() const {
    ReplayFile out = *played_;
    out.program = ProgramVersion();
    out.checks = actualChecks_;
    out.trace = actualTrace_;
    return out;
}

// The inner service is polled even in playback, and its answer is dropped there.
InputRecord ReplaySession::PollInput() {
    InputRecord live = inner_.PollInput(); // the window's input state stays current
    if (playing_) return cursor_.Next();
    recorded_->AddInput(live);
    return live;
}

void ReplaySession::SetChannelText(int channel, std::string_view text) {
    if (folding_) check_.Sound(ChannelName(channel), text);
    inner_.SetChannelText(channel, text);
}

// Playback does not ask the machine; it answers from the file.
bool ReplaySession::ChannelProgramPresent() {
    if (playing_) return played_->channelProgram;
    recorded_->channelProgram = inner_.ChannelProgramPresent();
    return recorded_->channelProgram;
}

void ReplaySession::StartChannelProgram(int channel) {
    if (folding_) check_.Sound("start", ChannelName(channel));
    inner_.StartChannelProgram(channel);
}

void ReplaySession::PlayWave(std::string_view file, bool loop) {
    if (folding_) check_.Sound(loop ? "wave loop" : "wave", file);
    inner_.PlayWave(file, loop);
}

void ReplaySession::PlayMusic(std::string_view file) {
    if (folding_) check_.Sound("music", file);
    inner_.PlayMusic(file);
}

void ReplaySession::DisableMusic() {
    if (folding_) check_.Sound("music", "off");
    inner_.DisableMusic();
}

void ReplaySession::PauseMusic() {
    if (folding_) check_.Sound("music", "pause");
    inner_.PauseMusic();
}

// Only a fresh picture is rehashed; otherwise the running check reuses the last hash.
bool ReplaySession::Present(const Surface& picture) {
    const bool fresh = inner_.Present(picture);
    if (folding_) check_.Frame(picture, fresh);
    return fresh;
}

// The display mode is still applied in playback, but the game sees the recorded answer.
bool ReplaySession::ApplyDisplayMode(const Game& g) {
    bool answer = inner_.ApplyDisplayMode(g);
    if (playing_) return played_->display640;
    recorded_->display640 = answer;
    return answer;
}

StoredSettingsBytes ReplaySession::ReadSettings() {
    return playing_ ? played_->settings : inner_.ReadSettings();
}

// Playback never writes the settings.
void ReplaySession::WriteSettings(size_t count, const StoredSettingsEdit& edit) {
    if (!playing_) inner_.WriteSettings(count, edit);
}

} // namespace velnor
