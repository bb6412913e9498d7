// Files and values as a hostile user would give them: every reader of velnor-sim answers with
// one line naming the file, line and column, and status 1; pictures are refused from their
// header; the developer overlay copes with any entity.
#include "common/errors.h"
#include "core/kind_views.h"
#include "platform/data_files.h"
#include "platform/png_file.h"
#include "platform/replay_files.h"
#include "replay/replay_file.h"
#include "test_game.h"
#include "window/debug_overlay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

struct WorkDir {
    fs::path dir = fs::temp_directory_path() /
                   ("velnor-hostile-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    WorkDir() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~WorkDir() { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
};

struct Outcome {
    int status = -1;
    std::vector<std::string> lines; // of the error stream
};

Outcome RunSim(const WorkDir& w, const std::string& args) {
    const std::string err = w.Path("stderr.txt");
    const std::string cmd = std::string(VELNOR_SIM) + " " + args + " >/dev/null 2>" + err;
    const int rc = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);) o.lines.push_back(line);
    return o;
}

// One bad input: how to make it, the arguments that read it, and the message expected.
struct Case {
    const char* name;
    std::function<std::string(const WorkDir&)> make; // returns the file to read
    std::string message;                             // empty: accepted, status 0
};

std::string Folder(const WorkDir& w) {
    fs::create_directory(w.Path("folder"));
    return w.Path("folder");
}
std::string Pipe(const WorkDir& w) {
    ::mkfifo(w.Path("pipe").c_str(), 0600);
    return w.Path("pipe");
}
std::string Device(const WorkDir&) {
    return "/dev/zero";
}
std::string Sparse(const WorkDir& w, uintmax_t size) {
    w.Write("huge", "");
    fs::resize_file(w.Path("huge"), size);
    return w.Path("huge");
}

// Runs each case through velnor-sim with `args` (FILE stands for the case's file).
void RunTable(const std::vector<Case>& cases, const std::string& args) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir w;
        std::string file = c.make(w), a = args;
        a.replace(a.find("FILE"), 4, file);
        Outcome o = RunSim(w, a);
        if (c.message.empty()) {
            EXPECT_EQ(o.status, 0);
            EXPECT_TRUE(o.lines.empty()) << o.lines[0];
            continue;
        }
        EXPECT_EQ(o.status, 1);
        ASSERT_EQ(o.lines.size(), 1u) << (o.lines.empty() ? "" : o.lines[1]);
        std::string expected = c.message;
        if (auto at = expected.find("FILE"); at != std::string::npos) expected.replace(at, 4, file);
        EXPECT_NE(o.lines[0].find(expected), std::string::npos) << o.lines[0];
    }
}

const std::string kStage = "stage,01,4000,0.5\n";

// A PNG that claims any size, with a token of compressed data after its header: 69 bytes.
std::string PngHeader(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(static_cast<uint32_t>(crc));
    };
    std::string ihdr = be32(width) + be32(height) + std::string{8, 2, 0, 0, 0};
    const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01\x00\x00\x00", 12);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
           chunk("IEND", "");
}

} // namespace

TEST(HostileInput, StageScripts) {
    auto script = [](std::string text) {
        return [text](const WorkDir& w) { return w.Write("script.txt", text); };
    };
    const std::string enemy = "enemy,4000,1,0,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n";
    RunTable(
        {
            {"folder", Folder, "cannot read stage script FILE: it is a folder"},
            {"pipe", Pipe, "cannot read stage script FILE: it is a pipe"},
            {"device", Device, "cannot read stage script /dev/zero: it is a device"},
            {"missing", [](const WorkDir& w) { return w.Path("none.txt"); },
             "cannot read stage script FILE: No such file or directory"},
            {"empty", script(""), ""},
            {"huge", [](const WorkDir& w) { return Sparse(w, (1 << 20) + 1); },
             "larger than 1 MiB, the stage script limit"},
            {"binary",
             script(kStage + "enemy,4000,1,\x01\xff,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n"),
             "FILE, line 2, column 3: \"\\x01\\xFF\" is not a number"},
            {"truncated", script(kStage + "enemy,4000,1,0,0,0"),
             "FILE, line 2, column 6: missing, there are 6 of 21 fields"},
            {"out of range",
             script(kStage + "enemy,4000,40000,0,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n"),
             "FILE, line 2, column 2: \"40000\" is outside -32768..32767"},
            {"animation row",
             script(kStage + "enemy,4000,1,0,101,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n"),
             "FILE, line 2, column 4: \"101\" is not an animation row (0 to 100)"},
            {"taller than its map", script("stage,01,4001,0.5\n" + enemy),
             "FILE, line 1, column 2: \"4001\" is taller than the stage's map picture (4000 rows)"},
            {"long field",
             script(kStage + "enemy,4000," + std::string(5000, '7') +
                    ",0,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0\n"),
             "column 2: \"7777777777777777777777777777777777777777\"... (5000 bytes) is"},
            {"fault in play",
             script(kStage + "enemy,4000,1,0,0,0,0,0,0,1,13,0,0,0,1,0,0,0,0,9999,fast\n"),
             "slot 1 (gun, kind 13, placed by stage script FILE, line 2): shot speed \"fast\" is "
             "not a number"},
        },
        "--stage 1 --passes 5 --script 1=FILE");
}

TEST(HostileInput, InputFiles) {
    auto input = [](std::string text) {
        return [text](const WorkDir& w) { return w.Write("input.txt", text); };
    };
    RunTable(
        {
            {"folder", Folder, "cannot read input file FILE: it is a folder"},
            {"pipe", Pipe, "cannot read input file FILE: it is a pipe"},
            {"device", Device, "cannot read input file /dev/zero: it is a device"},
            {"empty", input(""), ""},
            {"blank lines", input("\n\r\n0 0 1\n\n"), ""},
            {"huge", [](const WorkDir& w) { return Sparse(w, (uintmax_t{64} << 20) + 1); },
             "larger than 64 MiB, the input file limit"},
            {"binary", input("0 0 1\n0 0 \x01\n"),
             "FILE, line 2, column 5: \"\\x01\" is not InputButtons (a whole number 0 to 15)"},
            {"truncated", input("0 1"),
             "FILE, line 1, column 4: InputButtons is missing; a line is \"InputX InputY "
             "InputButtons\""},
            {"out of range", input("0 2 1\n"),
             "FILE, line 1, column 3: \"2\" is not InputY (a whole number -1 to 1)"},
            {"huge number", input("99999999999999999999 0 0\n"),
             "FILE, line 1, column 1: \"99999999999999999999\" is not InputX"},
            {"extra field", input("0 0 1 5\n"),
             "FILE, line 1, column 7: \"5\" is one field too many"},
        },
        "--stage 1 --passes 3 --input FILE");
}

TEST(HostileInput, CommandLine) {
    struct Bad {
        std::string args, message;
    } cases[] = {
        {"--passes 1e300", "--passes: needs a whole number from 1 to 100000000, not \"1e300\""},
        {"--passes -1", "not \"-1\""},
        {"--passes 2.5", "not \"2.5\""},
        {"--passes nan", "not \"nan\""},
        {"--scale 3", "--scale: needs a whole number from 1 to 2, not \"3\""},
        {"--script 1e300=x.txt", "--script: needs a whole number from 0 to 32767"},
        {"--script x.txt", "--script: needs NAME=VALUE, not \"x.txt\""},
        {"--set NoSE=maybe", "--set: NoSE needs true, false or a number, not \"maybe\""},
        {"--set Speed=9", "not \"Speed\""},
        {"--turbo 1", "not expected: 1 --turbo"},
        {"--passes", "--passes: 1 required N missing"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.args);
        WorkDir w;
        Outcome o = RunSim(w, c.args);
        EXPECT_EQ(o.status, 1);
        // The refusal, then where to look.
        ASSERT_EQ(o.lines.size(), 2u);
        EXPECT_NE(o.lines[0].find(c.message), std::string::npos) << o.lines[0];
        EXPECT_EQ(o.lines[1], "Try 'velnor-sim --help'.");
    }
}

// A path holding an escape sequence and a line end, and text read from a file, reach the
// terminal escaped: every message stays one line that cannot recolour or clear it.
TEST(HostileInput, ControlCharactersInPathsAndTextsAreShownEscaped) {
    WorkDir w;
    const std::string dir = w.Path("e\x1B[31mred\nx");
    fs::create_directory(dir);
    std::ofstream(dir + "/bad.txt", std::ios::binary) << "enemy,\x1B[2J\r\n";
    std::ofstream(dir + "/bad.rep") << "velnor-replay 1\x1B[2J\n";
    // The arguments in single quotes, which keep the bytes as they are.
    const std::string q = "'" + dir;
    for (const std::string& args :
         {"--stage 1 --passes 2 --script 1=" + q + "/none.txt'",
          "--stage 1 --passes 400 --script 1=" + q + "/bad.txt'", "--check " + q + "/bad.rep'",
          "--check " + q + "/none.rep'", "--stage 1 --passes 2 --input " + q + "/none'",
          "--stage 1 --passes 2 --data " + q + "'", "--x" + q + "'"}) {
        SCOPED_TRACE(args);
        Outcome o = RunSim(w, args);
        EXPECT_EQ(o.status, 1);
        // One line, and for a bad option the pointer to --help after it.
        ASSERT_EQ(o.lines.size(), args.starts_with("--x") ? 2u : 1u);
        EXPECT_NE(o.lines[0].find("\\x1B"), std::string::npos) << o.lines[0];
        EXPECT_TRUE(std::none_of(o.lines[0].begin(), o.lines[0].end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20;
        })) << o.lines[0];
    }
}

TEST(HostileInput, DataPictures) {
    // A data folder of links to the real data, with one picture replaced.
    auto data = [](const char* picture, std::function<void(const std::string&)> replace) {
        return [=](const WorkDir& w) {
            fs::create_directory(w.Path("data"));
            for (const auto& entry : fs::directory_iterator(VELNOR_DATA_DIR))
                if (entry.path().filename() != picture)
                    fs::create_symlink(entry.path(),
                                       w.Path("data") + "/" + entry.path().filename().string());
            replace(w.Path("data") + "/" + picture);
            return w.Path("data");
        };
    };
    auto bytes = [](std::string b) {
        return [b](const std::string& p) { std::ofstream(p, std::ios::binary) << b; };
    };
    std::string map01;
    {
        std::ifstream in(std::string(VELNOR_DATA_DIR) + "/map01.png", std::ios::binary);
        map01.assign(std::istreambuf_iterator<char>(in), {});
    }
    RunTable(
        {
            {"intact", data("none", bytes("")), ""},
            {"huge header", data("chip.png", bytes(PngHeader(1280, 1000000))),
             "chip.png is 1280x1000000 pixels; it must be 1280 pixels wide and 1024 rows tall "
             "(rebuild the game with make to restore its data)"},
            {"folder", data("msk.png", [](const std::string& p) { fs::create_directory(p); }),
             "msk.png: it is a folder"},
            {"not a picture", data("map00.png", bytes("stage,00,240,0\r\n")),
             "cannot read picture"},
            {"binary script", data("stage00.txt", bytes(std::string("\0\0\0", 3))), ""},
        },
        "--passes 2 --data FILE");
    // A stage's map is read as the stage starts, and ends the game there with the same words.
    RunTable(
        {
            {"truncated", data("map01.png", bytes(map01.substr(0, 200))),
             "cannot decode picture FILE/map01.png"},
            {"missing", data("map01.png", [](const std::string&) {}),
             "cannot read picture FILE/map01.png: No such file or directory (rebuild the game "
             "with make to restore its data)"},
        },
        "--stage 1 --passes 2 --data FILE");
    // A run that draws nothing reads a map's header alone: a map missing or of another size
    // ends it as ever, and the script is held to the map's height, but no pixel is decoded.
    RunTable(
        {
            {"truncated", data("map01.png", bytes(map01.substr(0, 200))), ""},
            {"missing", data("map01.png", [](const std::string&) {}),
             "cannot read picture FILE/map01.png: No such file or directory"},
            {"other size", data("map01.png", bytes(PngHeader(640, 4000))),
             "map01.png is 640x4000 pixels; it must be 320 pixels wide and from 240 to 32767 "
             "rows tall"},
            {"taller script", data("stage01.txt", bytes("stage,01,4001,0.5\r\n")),
             "stage01.txt, line 1, column 2: \"4001\" is taller than the stage's map picture "
             "(4000 rows)"},
        },
        "--stage 1 --passes 2 --no-draw --data FILE");
}

// As the selection takes its map, stage 1's is read meanwhile: the map read ahead is the one
// the stage gets, and a fault in that file still waits for the stage, with the words it has
// when read there.
TEST(HostileInput, AMapReadAheadIsTheMapAndKeepsItsFaultForItsStage) {
    GameAssets intact;
    LoadGameData(intact, VELNOR_DATA_DIR);
    EXPECT_EQ(intact.stageMap(99)->Height(), 720);
    // Packed and unpacked again, it is every pixel of the file.
    EXPECT_EQ(intact.stageMap(1)->Unpack().Pixels(),
              LoadPng(std::string(VELNOR_DATA_DIR) + "/map01.png").Pixels());

    WorkDir w;
    for (const auto& entry : fs::directory_iterator(VELNOR_DATA_DIR))
        if (entry.path().filename() != "map01.png")
            fs::create_symlink(entry.path(), w.Path(entry.path().filename().string()));
    GameAssets broken;
    LoadGameData(broken, w.dir.string());
    EXPECT_EQ(broken.stageMap(99)->Height(), 720);
    EXPECT_EQ(broken.stageMap(0)->Height(), 240);
    try {
        broken.stageMap(1);
        ADD_FAILURE() << "stage 1 started without its map";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot read picture " + w.Path("map01.png") +
                      ": No such file or directory (rebuild the game with make to restore its "
                      "data)");
    }
}

TEST(HostileInput, SettingsThatCannotBeWrittenAreKeptForTheRun) {
    WorkDir w;
    fs::create_directory(w.Path("config.cfg"));
    Outcome o = RunSim(w, "--passes 2 --config " + w.Path("config.cfg"));
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_NE(o.lines[0].find("settings are kept for this run only"), std::string::npos);
}

// Every file velnor-sim writes goes through the one writer: a target that is not a plain
// file, or a link planted by another user, is refused in one line and stays exactly as it
// was; a plain file is replaced whole.
TEST(HostileInput, OutputsAreWrittenWholeOrRefused) {
    struct Target {
        const char* name;
        std::function<std::string(const WorkDir&)> make; // "" when it cannot be made here
        std::string why;                                 // empty: written
    };
    const std::vector<Target> targets = {
        {"plain file", [](const WorkDir& w) { return w.Write("old", "old bytes"); }, ""},
        {"folder", Folder, "it is a folder, and is left as it is"},
        {"pipe", Pipe, "it is a pipe, and is left as it is"},
        {"device node",
         [](const WorkDir& w) {
             return ::mknod(w.Path("dev").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0
                        ? w.Path("dev")
                        : "";
         },
         "it is a device, and is left as it is"},
        {"another user's link",
         [](const WorkDir& w) {
             w.Write("victim", "victim bytes");
             fs::create_symlink(w.Path("victim"), w.Path("planted"));
             const bool given =
                 ::lchown(w.Path("planted").c_str(), ::geteuid() + 1, ::getegid()) == 0;
             return given ? w.Path("planted") : ""; // needs root
         },
         "is a link that belongs to another user"},
    };
    for (const char* option : {"--png", "--dump-json", "--sound-log"})
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(option) + " to " + t.name);
            WorkDir w;
            const std::string path = t.make(w);
            if (path.empty()) continue; // needs root
            struct stat before {};
            ASSERT_EQ(::lstat(path.c_str(), &before), 0);
            Outcome o = RunSim(w, "--passes 2 " + std::string(option) + " " + path);
            struct stat after {};
            ASSERT_EQ(::lstat(path.c_str(), &after), 0);
            if (t.why.empty()) {
                EXPECT_EQ(o.status, 0);
                EXPECT_NE(after.st_ino, before.st_ino); // a whole new file in its place
                continue;
            }
            EXPECT_EQ(o.status, 1);
            ASSERT_EQ(o.lines.size(), 1u);
            EXPECT_NE(o.lines[0].find("cannot write " + path + ": "), std::string::npos)
                << o.lines[0];
            EXPECT_NE(o.lines[0].find(t.why), std::string::npos) << o.lines[0];
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (fs::exists(w.Path("victim"))) {
                std::ifstream in(w.Path("victim"));
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim bytes");
            }
            // Nothing is left beside it.
            for (const auto& e : fs::directory_iterator(w.dir))
                EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
        }
}

// A reader of the error stream that went away does not stop the run's outputs.
TEST(HostileInput, AClosedErrorStreamStillLeavesTheOutputs) {
    WorkDir w;
    fs::create_directory(w.Path("config.cfg")); // makes velnor-sim say a line
    const std::string cmd = "(" + std::string(VELNOR_SIM) + " --passes 2 --config " +
                            w.Path("config.cfg") + " --dump-json " + w.Path("dump.json") +
                            " 2>&1 >/dev/null; echo $? >" + w.Path("status") + ") | true";
    ASSERT_EQ(std::system(("sh -c '" + cmd + "'").c_str()), 0);
    std::ifstream status(w.Path("status"));
    int code = -1;
    status >> code;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(w.Path("dump.json")));
}

// A replay of 466 runs of 2147483647 passes each is 11 KB: refused before a pass is played.
TEST(HostileInput, AReplayLongerThanADayIsRefusedUnlessAllowed) {
    WorkDir w;
    ReplayFile r = ReadReplay(std::string(VELNOR_REPLAYS) + "/options.rep");
    r.trace.clear();
    for (int i = 0; i < 466; ++i) r.AddInput({0, 0, i % 2}, 2147483647);
    WriteReplay(w.Path("long.rep"), r);
    const std::string length = std::to_string(r.passes);
    for (const char* args : {"--check FILE", "--replay FILE --passes 5"}) {
        SCOPED_TRACE(args);
        std::string a = args;
        a.replace(a.find("FILE"), 4, w.Path("long.rep"));
        Outcome o = RunSim(w, a);
        EXPECT_EQ(o.status, 1);
        ASSERT_EQ(o.lines.size(), 1u);
        EXPECT_EQ(o.lines[0], "velnor-sim: " + w.Path("long.rep") + " runs " + length +
                                  " passes, more than 5270400 (a day of play); --max-passes N "
                                  "plays a longer one");
    }
    // Allowed, it plays: here only its first passes.
    Outcome o = RunSim(w, "--replay " + w.Path("long.rep") + " --passes 5 --max-passes " + length);
    EXPECT_EQ(o.status, 0);
}

// A replay of 255 MiB whose end line says it runs past a day is refused from that line: the
// body (a hole of NUL bytes here, which would be refused as a bad line) is never read.
TEST(HostileInput, ALongReplayIsRefusedBeforeItIsRead) {
    WorkDir w;
    ReplayFile r = ReadReplay(std::string(VELNOR_REPLAYS) + "/options.rep");
    std::string text = FormatReplay(r);
    text.resize(text.find("input"));
    const std::string path = w.Write("huge.rep", text);
    const std::string end = "\nend 6000000\n";
    fs::resize_file(path, (size_t{255} << 20) - end.size());
    std::ofstream(path, std::ios::binary | std::ios::app) << end;
    try {
        ReadReplay(path, {kDayOfPasses, "--max-passes"});
        ADD_FAILURE() << "a replay longer than a day was read";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), path + " runs 6000000 passes, more than 5270400 (a day "
                                                "of play); --max-passes N plays a longer one");
    }
}

// The replay writer never opens a name another user could have prepared: a link planted at
// the old temporary name is left alone, and so is what it points to.
TEST(HostileInput, AReplayIsNotWrittenThroughAPlantedTemporary) {
    WorkDir w;
    w.Write("victim", "victim bytes");
    fs::create_symlink(w.Path("victim"), w.Path("demo.rep.part"));
    ReplayFile r = ReadReplay(std::string(VELNOR_REPLAYS) + "/options.rep");
    WriteReplay(w.Path("demo.rep"), r);
    std::ifstream victim(w.Path("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim bytes");
    EXPECT_TRUE(fs::is_symlink(w.Path("demo.rep.part")));
    EXPECT_EQ(FormatReplay(ReadReplay(w.Path("demo.rep"))), FormatReplay(r));
}

TEST(PictureHeader, SizeIsCheckedBeforeThePixelsAreRead) {
    // 69 bytes that claim 3.8 GB of pixels: refused with the size, nothing allocated for it.
    const std::string huge = PngHeader(1280, 1000000);
    try {
        DecodePng(huge, "huge.png",
                  {.minWidth = 1, .maxWidth = 1280, .minHeight = 1, .maxHeight = 1024});
        FAIL() << "accepted";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "huge.png is 1280x1000000 pixels; it must be from 1 to 1280 pixels "
                               "wide and from 1 to 1024 rows tall");
    }
    // Within the sizes, a token of data is not the picture's pixels.
    EXPECT_THROW(DecodePng(PngHeader(4, 4), "empty.png", {}), GameError);
    EXPECT_THROW(DecodePng(PngHeader(0, 4), "zero.png", {}), GameError);
    EXPECT_THROW(DecodePng("", "nothing.png", {}), GameError);
}

// Pixels are widened in place row by row: every width, odd ones too, reads back as written.
TEST(PictureFile, PixelsReadBackAsWritten) {
    WorkDir w;
    for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {5, 7}, {1280, 3}}) {
        Surface s(width, height);
        uint32_t v = 0x9E3779u;
        for (uint32_t& px : s.Pixels()) px = (v = v * 1103515245u + 12345u) & 0xFFFFFFu;
        SavePng(w.Path("p.png"), s);
        EXPECT_EQ(LoadPng(w.Path("p.png")).Pixels(), s.Pixels()) << width << "x" << height;
    }
}

TEST(DebugOverlay, AnyEntityDrawsQuickly) {
    // Shots whose hit size text is a 400-digit number, and entities far off the picture.
    TestGame t;
    Surface picture(320, 240);
    for (int k = 1; k <= 6; ++k) t.g.Slot(k) = {.active = true, .hittable = k > 3};
    t.g.Slot(1).hurtsPlayer = t.g.Slot(2).hurtsPlayer = t.g.Slot(3).hurtsPlayer = true;
    EnemyShotView{t.g.Slot(1)}.SpeedText() = std::string(400, '9');
    EnemyShotView{t.g.Slot(2)}.SpeedText() = "1" + std::string(300, '0');
    t.g.Slot(3).x = 1e300;
    t.g.Slot(4).x = -1e300;
    t.g.Slot(5).y = std::numeric_limits<double>::infinity();
    t.g.Slot(6).x = std::numeric_limits<double>::quiet_NaN();
    t.g.Slot(6).hitW = INT32_MAX;
    DrawDebugOverlay(t.g, picture);
    int lit = 0;
    for (uint32_t p : picture.Pixels()) lit += p != kBlack;
    EXPECT_LT(lit, 320 * 240 / 4);
}
