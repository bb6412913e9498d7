// The input rules: joystick choice and limits, and how the keys override the joystick.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace velnor;

namespace {

// A machine with held keys and joysticks that may or may not answer.
struct FakeSource : InputSource {
    std::set<InputKey> held;
    // One entry per joystick id, and its size is the joystick count; false makes a read of that id
    // fail.
    std::vector<bool> answers; // per joystick id
    // Returned for every id; resetting it makes the capabilities unreadable. The default spans 0
    // to 65535 on both axes.
    std::optional<JoystickRange> range = JoystickRange{0, 65535, 0, 65535};
    // What every answering joystick reads: X, Y and the button mask, here centred with no button
    // held.
    JoystickReading stick{32768, 32768, 0};
    // Counts every call to ReadJoystick, failed ones included, so a test can show the joystick was
    // never read.
    int reads = 0;

    bool KeyHeld(InputKey key) override { return held.count(key) != 0; }
    int JoystickCount() override { return static_cast<int>(answers.size()); }
    bool ReadJoystick(int id, JoystickReading& reading) override {
        ++reads;
        // at() throws for an id past the list instead of reading beyond it.
        if (!answers.at(static_cast<size_t>(id))) return false;
        reading = stick;
        return true;
    }
    std::optional<JoystickRange> JoystickCapabilities(int) override { return range; }
};

using Keys = std::set<InputKey>;
constexpr auto L = InputKey::Left, U = InputKey::Up, R = InputKey::Right, D = InputKey::Down;
constexpr auto Z = InputKey::Z, X = InputKey::X, C = InputKey::C, V = InputKey::V;

} // namespace

TEST(Input, InitPicksTheFirstAnsweringJoystickAndItsLimits) {
    FakeSource src;
    src.answers = {false, true, true};
    src.range = JoystickRange{100, 1000, -50, 500};
    InputState st;
    // Ids are tried in order and 1 is the first to answer; the dead zone of 10 is added to each
    // minimum and taken from each maximum: 100 + 10 = 110, 1000 − 10 = 990, −50 + 10 = −40, 500 −
    // 10 = 490.
    InitJoystick(st, src, 10);
    EXPECT_EQ(st.JoystickId, 1);
    EXPECT_EQ(st.leftLimit, 110);
    EXPECT_EQ(st.rightLimit, 990);
    EXPECT_EQ(st.topLimit, -40);
    EXPECT_EQ(st.bottomLimit, 490);
}

TEST(Input, InitWithoutAnsweringJoystick) {
    // No joysticks at all, and two that both fail to answer.
    for (std::vector<bool> answers : {std::vector<bool>{}, std::vector<bool>{false, false}}) {
        FakeSource src;
        src.answers = answers;
        InputState st;
        InitJoystick(st, src, kJoystickDeadZone);
        EXPECT_EQ(st.JoystickId, kNoJoystick) << answers.size();
    }
}

TEST(Input, JoystickAndKeysTogether) {
    struct Case {
        const char* what;
        Keys keys;
        JoystickReading stick;
        InputRecord want;
    } cases[] = {
        {"both horizontal arrows leave the stick's right", {L, R}, {65535, 32768, 0}, {1, 0, 0}},
        {"an arrow overrides the stick", {L}, {65535, 0, 0}, {-1, -1, 0}},
        {"both vertical arrows leave the stick's up", {U, D}, {32768, 0, 0}, {0, -1, 0}},
        {"a button key replaces the joystick's mask", {Z}, {32768, 32768, 2}, {0, 0, 1}},
        {"joystick buttons 1 and 3", {}, {32768, 32768, 5}, {0, 0, 5}},
        {"all button keys", {Z, X, C, V}, {32768, 32768, 0}, {0, 0, 15}},
        {"X exactly at the left limit is not pushed", {}, {16384, 32768, 0}, {0, 0, 0}},
        {"X just past the left limit", {}, {16383, 32768, 0}, {-1, 0, 0}},
        {"X exactly at the right limit is not pushed", {}, {49151, 32768, 0}, {0, 0, 0}},
        {"X just past the right limit", {}, {49152, 32768, 0}, {1, 0, 0}},
        {"Y just past the top limit", {}, {32768, 16383, 0}, {0, -1, 0}},
        {"Y past the bottom limit", {}, {32768, 49152, 0}, {0, 1, 0}},
        {"Y exactly at the bottom limit", {}, {32768, 49151, 0}, {0, 0, 0}},
    };
    // On the full 0..65535 range the default dead zone gives limits 16384 and 49151 on both axes,
    // and a reading counts as pushed only when strictly past a limit.
    for (const Case& c : cases) {
        FakeSource src;
        src.answers = {true};
        InputState st;
        InitJoystick(st, src, kJoystickDeadZone);
        src.held = c.keys;
        src.stick = c.stick;
        // An arrow key replaces the stick on its own axis only, and opposite arrows together leave
        // the stick's reading; any button key replaces the whole joystick mask, with Z, X, C and V
        // worth 1, 2, 4 and 8.
        InputRecord in = PollInput(st, src);
        EXPECT_EQ(in.x, c.want.x) << c.what;
        EXPECT_EQ(in.y, c.want.y) << c.what;
        EXPECT_EQ(in.buttons, c.want.buttons) << c.what;
    }
}

TEST(Input, KeyboardAloneWithoutUsableJoystick) {
    // No joystick at all, and one whose range cannot be read: the joystick is never consulted.
    for (bool capabilitiesFail : {false, true}) {
        FakeSource src;
        if (capabilitiesFail) {
            src.answers = {true};
            src.range.reset();
        }
        InputState st;
        InitJoystick(st, src, kJoystickDeadZone);
        EXPECT_EQ(st.JoystickId, capabilitiesFail ? kJoystickWithoutCapabilities : kNoJoystick);
        // An extreme stick with every button held would show in the record if it were read.
        src.stick = {0, 65535, 15};
        // The count starts over after init, so only the polls below are measured.
        src.reads = 0;

        src.held = {R, U, X, V};
        InputRecord in = PollInput(st, src);
        EXPECT_EQ(in.x, 1);
        EXPECT_EQ(in.y, -1);
        // X and V give 2 + 8 = 10.
        EXPECT_EQ(in.buttons, 10);

        src.held.clear();
        in = PollInput(st, src);
        EXPECT_EQ(in.x, 0);
        EXPECT_EQ(in.y, 0);
        EXPECT_EQ(in.buttons, 0);
        EXPECT_EQ(src.reads, 0);
    }
}

TEST(Input, JoystickThatStopsAnsweringReadsAsNothing) {
    FakeSource src;
    src.answers = {true};
    InputState st;
    InitJoystick(st, src, kJoystickDeadZone);
    // The joystick stops answering after init, so its pushed reading is dropped whole, buttons
    // included.
    src.answers = {false};
    src.stick = {0, 0, 3};
    InputRecord in = PollInput(st, src);
    EXPECT_EQ(in.x, 0);
    EXPECT_EQ(in.y, 0);
    EXPECT_EQ(in.buttons, 0);
}
