// Pacing at 61 frames a second against absolute deadlines, and the frames-per-second count.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace velnor {

// Sleeps to absolute deadlines one frame apart, so the pace never drifts; after a stall of
// more than a few frames it starts counting again from now instead of racing to catch up.
class FramePacer {
  public:
    FramePacer();
    // Waits until frameSkip frames after the last deadline.
    void Wait(int frameSkip);
    // The next frame counts from now (after a pause).
    void Restart();

  private:
    int64_t deadline_; // nanoseconds on the monotonic clock
};

// Counts passes per wall-clock second and reports each second's count.
class FrameCounter {
  public:
    explicit FrameCounter(std::function<void(const std::string&)> report)
        : report_(std::move(report)) {}
    void Count();

  private:
    std::function<void(const std::string&)> report_;
    std::time_t lastSecond_ = 0;
    int count_ = 0;
};

} // namespace velnor
