// Replay files: read back as written, and every bad file refused in one line that names it.
#include "common/errors.h"
#include "replay/replay_file.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;

namespace {

// The sample fills every section the format has, so the round trip and the one-line edits can
// reach each kind of line.
ReplayFile Sample() {
    ReplayFile r;
    r.notes = {"# a note"};
    r.choices = {.ScreenMode = 1, .GameScreenSize = 2, .FrameSkip = 2, .SimpleMultiplier = true};
    r.display640 = true;
    r.channelProgram = false;
    r.settings[2] = 64;
    r.settings[63] = 0xAB;
    r.stage = "1";
    // The five records contain two runs of equal neighbours, so they are stored as three runs: 2,
    // 1 and 2 passes, totalling 5.
    for (InputRecord in : {InputRecord{0, 0, 0}, {0, 0, 0}, {-1, 1, 4}, {1, -1, 15}, {1, -1, 15}})
        r.AddInput(in);
    // Each check has a pass, a label and three 64-bit digests. The all-ones value tests the top of
    // the range.
    r.checks = {{2, "play", {1, 2, 3}}, {5, "over", {0xFFFFFFFFFFFFFFFFull, 0, 42}}};
    // The trace starts at pass 3 and has three entries, so it ends at the last pass, 5.
    r.traceFrom = 3;
    r.trace = {{0xFFFFFF, 1, 0x3FFFF, 63, 0}, {7, 0xABCDEF, 5, 1, 62}, {0, 0, 0, 0, 0}};
    return r;
}

// The sample's text with one line replaced (or removed when `with` is empty).
std::string Edited(const std::string& start, const std::string& with) {
    // Edits are made to the writer's own output, so every case differs from a valid file by
    // exactly one line. An empty `with` removes the line together with its newline.
    std::string text = FormatReplay(Sample());
    size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    size_t end = text.find('\n', at);
    return text.replace(at, end + 1 - at, with.empty() ? "" : with + "\n");
}

} // namespace

TEST(ReplayFile, ReadsBackWhatItWrites) {
    const ReplayFile r = Sample();
    const std::string text = FormatReplay(r);
    ReplayFile back = ParseReplay(text, "sample.rep");
    // Formatting the parsed text reproduces the original text exactly, which checks every section
    // at once.
    EXPECT_EQ(FormatReplay(back), text);
    EXPECT_EQ(back.passes, 5);
    ASSERT_EQ(back.inputs.size(), 3u); // equal neighbours share one line
    EXPECT_EQ(back.inputs[2].passes, 2);
    EXPECT_EQ(back.choices.GameScreenSize, 2);
    EXPECT_TRUE(back.choices.SimpleMultiplier);
    EXPECT_FALSE(back.channelProgram);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.traceFrom, 3);
    EXPECT_EQ(back.trace, r.trace);
    EXPECT_EQ(back.checks[1].digests, r.checks[1].digests);
    EXPECT_EQ(back.notes, r.notes);
    ReplayFile::InputCursor cursor(back.inputs);
    // The cursor yields one record per pass across the runs. After the fifth pass it gives buttons
    // 0.
    for (int pass = 1; pass <= 5; ++pass) cursor.Next();
    EXPECT_EQ(cursor.Next().buttons, 0) << "no input after the last pass";
}

// Every bad text must throw GameError whose message contains the expected fragment and holds no
// newline. Line numbers in messages count from 1 over the whole file, notes included.
TEST(ReplayFile, RefusesBadFilesInOneLine) {
    const std::string good = FormatReplay(Sample());
    struct Case {
        std::string text, message;
    } cases[] = {
        {"", "bad.rep: is empty"},
        {"velnor replay\n", "bad.rep: is not a velnor replay"},
        {"velnor-replay 2\n" + good.substr(good.find('\n') + 1),
         "bad.rep: replay format 2 is not the one this velnor reads (1)"},
        {good.substr(0, good.rfind("end")), "bad.rep: is cut short: it has no end line"},
        {good.substr(0, good.rfind("trace") + 12), "bad.rep, line 13: trace needs FIRST"},
        {good + "input 0 0 0\n", "bad.rep, line 15: there is more after the end line"},
        {Edited("input -1", "input -2 1 4"), "X must be a whole number from -1 to 1, not \"-2\""},
        {Edited("input -1", "input 0 0 16"), "BUTTONS must be a whole number from 0 to 15"},
        {Edited("input -1", "jump 1"), "bad.rep, line 9: \"jump\" is not a replay line"},
        {Edited("input -1", ""), "bad.rep: the inputs cover 4 passes, the end line says 5"},
        {Edited("machine", ""), "bad.rep, line 5: expected the machine line"},
        {Edited("choices", "choices ScreenMode=4"), "choices needs all of ScreenMode"},
        {Edited("settings", "settings 00"), "settings needs the 64 bytes"},
        {Edited("check 5", "check 1 over 0 0 0"), "checks must come in pass order"},
        {Edited("check 5", "check 5 over 00000000000000zz 0000000000000000 0000000000000000"),
         "the state digest must be 16 hexadecimal digits, not \"00000000000000zz\""},
        {Edited("check 5", "check 6 over 0000000000000000 0000000000000000 0000000000000000"),
         "bad.rep: a check at pass 6 is past the end"},
        {Edited("trace", "trace 2 " + std::string(39, 'A')),
         "bad.rep: the trace ends at pass 4, not at the end (5)"},
        // The body stops at the first line that runs past the passes the end line says.
        {Edited("trace", "trace 4 " + std::string(39, 'A')),
         "bad.rep, line 13: the trace runs past the 5 passes the end line says"},
        {Edited("input 1", "input 1 -1 15 1000000"),
         "bad.rep, line 10: the input runs past the 5 passes the end line says"},
        {std::string(good).insert(good.find("choices"), std::string(70000, '#') + "\n"),
         "bad.rep, line 4: the notes run past 64 KiB"},
        {Edited("trace", "trace 3 " + std::string(37, 'A') + "!A"), "trace has the character '!'"},
    };
    for (const Case& c : cases) {
        try {
            ParseReplay(c.text, "bad.rep");
            // A parse that succeeds fails only this case, and the loop goes on to the next.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const GameError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST(ReplayFile, AnotherVersionSaysSoInOneLine) {
    ReplayFile r = Sample();
    // A sample with its program field left at the default is accepted as this version.
    EXPECT_NO_THROW(RequireThisVersion(r, "x.rep"));
    r.program = "0.0.1";
    try {
        RequireThisVersion(r, "x.rep");
        ADD_FAILURE() << "another version was accepted";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), "x.rep was recorded by velnor 0.0.1 and this is velnor " +
                                             ProgramVersion() +
                                             ", which would not play it the same way");
    }
}

// A replay longer than the bound is refused from its end line, before its body is read: the
// line that follows the header here would be refused otherwise; without an end line, at the
// first input past the bound. Within the bound it is read.
TEST(ReplayFile, ALongReplayIsRefusedBeforeItsBodyIsRead) {
    const std::string good = FormatReplay(Sample());
    const std::string head = good.substr(0, good.find("input"));
    // A bound of 4 passes, named by the option that appears in the refusal text.
    const PassBound bound{4, "--max-passes"};
    struct Case {
        std::string text, message;
    } cases[] = {
        {head + "not a replay line\nend 6000000\n",
         "long.rep runs 6000000 passes, more than 4; --max-passes N plays a longer one"},
        {head + "input 0 0 0 3\ninput 0 0 1 3\nnot a replay line\n",
         "long.rep runs more than 4 passes; --max-passes N plays a longer one"},
    };
    for (const Case& c : cases) {
        try {
            ParseReplay(c.text, "long.rep", bound);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A bound of 5 equals the sample's 5 passes, so the sample is read in full.
    EXPECT_EQ(ParseReplay(good, "good.rep", {5, "--max-passes"}).passes, 5);
}
