// Pacing at 61 frames a second against absolute deadlines, and the frames-per-second count.
#include "window/frame_pacer.h"

#include <cerrno>

namespace velnor {

namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kFrame = (kSecond + 30) / 61; // the nearest whole nanosecond
constexpr int64_t kStall = 4 * kFrame;

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * kSecond + t.tv_nsec;
}

void SleepUntil(int64_t deadline) {
    timespec t{static_cast<time_t>(deadline / kSecond), static_cast<long>(deadline % kSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace

FramePacer::FramePacer() : deadline_(Now()) {}

void FramePacer::Wait(int frameSkip) {
    deadline_ += kFrame * frameSkip;
    int64_t now = Now();
    if (now > deadline_ + kStall) {
        deadline_ = now;
        return;
    }
    if (now < deadline_) SleepUntil(deadline_);
}

void FramePacer::Restart() {
    deadline_ = Now();
}

void FrameCounter::Count() {
    std::time_t second = std::time(nullptr);
    if (second == lastSecond_) {
        ++count_;
    } else {
        report_(std::to_string(count_) + "fps");
        count_ = 0;
    }
    lastSecond_ = second;
}

} // namespace velnor
