// Pacing at 61 frames a second against absolute deadlines, and the frames-per-second count.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace velnor {

// The clock the pacer reads and sleeps on, in nanoseconds: the monotonic clock, or a test's.
class PacerClock {
  public:
    virtual ~PacerClock() = default;
    virtual int64_t Now() = 0;
    // Returns at the deadline or after it (however late the system wakes the game).
    virtual void SleepUntil(int64_t deadline) = 0;
};

// The system's monotonic clock.
PacerClock& MonotonicClock();

// Sleeps to absolute deadlines one frame apart, so the pace never drifts. A pass that ends
// late (a stall, or a wake the system gave late) makes the next frame count from that
// reading: the game slows down for it and never runs passes back to back to catch up.
class FramePacer {
  public:
    static constexpr int64_t kSecond = 1'000'000'000;
    static constexpr int64_t kFrame = (kSecond + 30) / 61; // the nearest whole nanosecond
    // A wake within this of its deadline keeps the deadline: the sleep's own lateness, which
    // the millisecond clock of the rules could not even see.
    static constexpr int64_t kOnTime = 1'000'000;

    explicit FramePacer(PacerClock& clock = MonotonicClock());
    // Waits until frameSkip frames after the last frame's time.
    void Wait(int frameSkip);
    // The next frame counts from now (after a pause).
    void Restart();

  private:
    PacerClock& clock_;
    int64_t last_; // the last frame's time: its deadline, or the late reading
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
