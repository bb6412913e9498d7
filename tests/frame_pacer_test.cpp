// The window's frame pacing on a clock the test moves: absolute deadlines while the game keeps
// up, and after a stall or a late wake a slowdown, never a burst of passes.
#include "window/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace velnor {
namespace {

constexpr int64_t kFrame = FramePacer::kFrame;
constexpr int64_t kMs = 1'000'000;

// Time moves only when the test says so, or when the pacer sleeps: it wakes `lateness` after
// its deadline, as a busy system wakes it.
struct TestClock : PacerClock {
    int64_t now = 1'000 * kMs;
    int64_t lateness = 0;
    std::vector<int64_t> wakes;
    int64_t Now() override { return now; }
    void SleepUntil(int64_t deadline) override {
        now = deadline + lateness;
        wakes.push_back(now);
    }
};

// Runs `frames` passes of `work` each through the pacer, and gives when each one ended.
std::vector<int64_t> Pace(TestClock& clock, FramePacer& pacer, int frames, int64_t work,
                          int frameSkip = 1) {
    std::vector<int64_t> ends;
    for (int i = 0; i < frames; ++i) {
        clock.now += work;
        pacer.Wait(frameSkip);
        ends.push_back(clock.now);
    }
    return ends;
}

TEST(FramePacerTest, KeepsAbsoluteDeadlinesThroughTheSleepsOwnLateness) {
    for (int64_t lateness : {int64_t{0}, FramePacer::kOnTime / 2, FramePacer::kOnTime}) {
        SCOPED_TRACE(lateness);
        TestClock clock;
        clock.lateness = lateness;
        const int64_t start = clock.now;
        FramePacer pacer(clock);
        std::vector<int64_t> ends = Pace(clock, pacer, 610, 3 * kMs);
        // Ten seconds of frames end ten seconds (610 frames) after the start: nothing drifts.
        for (size_t i = 0; i < ends.size(); ++i)
            ASSERT_EQ(ends[i], start + kFrame * static_cast<int64_t>(i + 1) + lateness) << i;
    }
}

TEST(FramePacerTest, FrameSkipWaitsThatManyFrames) {
    TestClock clock;
    const int64_t start = clock.now;
    FramePacer pacer(clock);
    std::vector<int64_t> ends = Pace(clock, pacer, 3, kMs, 2);
    EXPECT_EQ(ends.back(), start + 6 * kFrame);
}

// A pass that takes several frames (a stall), or a wake far past its deadline: the next pass
// starts at once, and every one after it a whole frame after the last: a slowdown, no burst.
TEST(FramePacerTest, AfterAStallTheNextFrameCountsFromTheLastReading) {
    struct Case {
        const char* what;
        int64_t stall;    // one pass that long
        int64_t lateness; // or one wake that late
    };
    for (const Case& c :
         {Case{"a pass of 40 ms", 40 * kMs, 0}, Case{"a pass of 3.5 frames", kFrame * 7 / 2, 0},
          Case{"a pass of ten seconds", 10'000 * kMs, 0}, Case{"a wake 30 ms late", 0, 30 * kMs},
          Case{"a wake 2 ms late", 0, 2 * kMs}}) {
        SCOPED_TRACE(c.what);
        TestClock clock;
        FramePacer pacer(clock);
        Pace(clock, pacer, 10, kMs);
        clock.now += c.stall;
        clock.lateness = c.lateness;
        pacer.Wait(1);
        clock.lateness = 0;
        const int64_t late = clock.now;
        std::vector<int64_t> ends = Pace(clock, pacer, 10, kMs);
        for (size_t i = 0; i < ends.size(); ++i)
            ASSERT_EQ(ends[i], late + kFrame * static_cast<int64_t>(i + 1)) << i;
    }
}

TEST(FramePacerTest, RestartCountsTheNextFrameFromNow) {
    TestClock clock;
    FramePacer pacer(clock);
    Pace(clock, pacer, 5, kMs);
    clock.now += 5'000 * kMs; // paused
    pacer.Restart();
    const int64_t resumed = clock.now;
    EXPECT_EQ(Pace(clock, pacer, 1, kMs).back(), resumed + kFrame);
}

} // namespace
} // namespace velnor
