// Pacing at 61 frames a second against absolute deadlines, and the frames-per-second count.
#include "window/frame_pacer.h"

#include <cerrno>

namespace velnor {

namespace {

// The system clock behind MonotonicClock(): time in nanoseconds since an arbitrary start, so only
// differences and deadlines built from earlier readings mean anything.
class Monotonic : public PacerClock {
  public:
    int64_t Now() override {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<int64_t>(t.tv_sec) * FramePacer::kSecond + t.tv_nsec;
    }
    void SleepUntil(int64_t deadline) override {
        timespec t{static_cast<time_t>(deadline / FramePacer::kSecond),
                   static_cast<long>(deadline % FramePacer::kSecond)};
        // TIMER_ABSTIME makes the deadline absolute, so a sleep cut short by a signal is simply
        // repeated with the same timespec and wakes no later for it; clock_nanosleep returns the
        // error number itself rather than setting errno.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        }
    }
};

} // namespace

PacerClock& MonotonicClock() {
    static Monotonic clock;
    return clock;
}

FramePacer::FramePacer(PacerClock& clock) : clock_(clock), last_(clock.Now()) {}

void FramePacer::Wait(int frameSkip) {
    // With kFrame = 16,393,443 ns, a frameSkip of 2 puts the deadline 32,786,886 ns after the last
    // frame's time.
    const int64_t deadline = last_ + kFrame * frameSkip;
    int64_t now = clock_.Now();
    if (now < deadline) {
        clock_.SleepUntil(deadline);
        now = clock_.Now();
    }
    // A wake 0.4 ms after the deadline keeps the deadline as the frame's time; one 3 ms late, or a
    // pass that was already late, takes the reading, so the next deadline counts from it.
    last_ = now > deadline + kOnTime ? now : deadline;
}

void FramePacer::Restart() {
    last_ = clock_.Now();
}

void FrameCounter::Count() {
    std::time_t second = std::time(nullptr);
    // The first pass in a new wall-clock second reports the count gathered so far and starts a
    // fresh one.
    if (second == lastSecond_) {
        ++count_;
    } else {
        report_(std::to_string(count_) + "fps");
        count_ = 0;
    }
    lastSecond_ = second;
}

} // namespace velnor
