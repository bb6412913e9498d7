// config.cfg: the byte layout, the button-code exchange, saves that keep what they do not own,
// best scores that merge, the fallback place and files that are not what they seem.
#include "core/settings_file.h"
#include "platform/stored_settings_file.h"
#include "settings_dir.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace velnor;

namespace {

// A game whose settings file is `path`, with an optional fallback place, loaded from it.
struct DiskGame {
    TestGame t;
    Game& g = t.g;
    HeadlessServicesOnDisk services;
    explicit DiskGame(const std::string& path, const std::string& fallback = "")
        : services(t.g, path, fallback) {
        g.services = &services;
        LoadSettings(g);
    }
};

int32_t BestIn(const std::vector<uint8_t>& b) {
    return b[10] | b[11] << 8 | b[12] << 16 | b[13] << 24;
}

std::vector<uint8_t> Bytes(std::initializer_list<std::pair<size_t, uint8_t>> set, size_t n = 15) {
    std::vector<uint8_t> b(n, 0);
    for (auto [i, v] : set) b[i] = v;
    return b;
}

} // namespace

TEST(Settings, DecodesTheFileAndWritesItBackUnchanged) {
    struct Case {
        std::vector<uint8_t> file;
        int shot, bomb, rapid;
        const char* difficulty;
        int hiScore;
    } cases[] = {
        {{}, 1, 2, 4, "NORMAL", 0},
        {Bytes({{2, 0x15}}), 2, 1, 2, "NORMAL", 0},
        {Bytes({{2, 0x40}}), 1, 2, 4, "HARD", 0},
        {Bytes({{2, 0x3F}}), 8, 8, 8, "NORMAL", 0},
        {Bytes({{10, 0x39}, {11, 0x30}}), 1, 2, 4, "NORMAL", 12345},
        {Bytes({{7, 'A'}, {8, 'B'}, {9, 'C'}, {3, 9}, {14, 7}, {0, 0xA5}, {1, 1}}), 1, 2, 4,
         "NORMAL", 0},
    };
    for (const Case& c : cases) {
        SettingsDir d;
        if (!c.file.empty()) d.Write(c.file);
        DiskGame t(d.File());
        EXPECT_EQ(t.g.stored.ShotButton, c.shot);
        EXPECT_EQ(t.g.stored.BombButton, c.bomb);
        EXPECT_EQ(t.g.stored.RapidButton, c.rapid);
        EXPECT_EQ(t.g.stored.Difficulty, c.difficulty);
        EXPECT_EQ(t.g.stored.HiScore, c.hiScore);
        SaveSettings(t.g);
        std::vector<uint8_t> expected = c.file.empty() ? Bytes({}) : c.file;
        EXPECT_EQ(d.Read(), expected);
    }
}

TEST(Settings, SavesButtonsDifficultyAndBestScore) {
    SettingsDir d;
    DiskGame t(d.File());
    t.g.stored.ShotButton = 4;
    t.g.stored.RapidButton = 1;
    t.g.stored.Difficulty = "HARD";
    t.g.stored.HiScore = 2147483647;
    SaveSettings(t.g);
    EXPECT_EQ(d.Read(),
              Bytes({{2, 2 + 16 * 2 + 64}, {10, 0xFF}, {11, 0xFF}, {12, 0xFF}, {13, 0x7F}}));
    EXPECT_EQ(t.g.stored.RapidButton, 1); // the in-memory assignment is unchanged by the save
    DiskGame again(d.File());
    EXPECT_EQ(again.g.stored.ShotButton, 4);
    EXPECT_EQ(again.g.stored.RapidButton, 1);
    EXPECT_EQ(again.g.stored.HiScore, 2147483647);
}

// F11 stores the screen mode (bytes 0 and 1) during the run: the game's later saves keep it,
// while the game itself goes on with the bytes it read at its start, which its digests hold.
TEST(Settings, AScreenModeStoredDuringTheRunSurvivesTheGamesLaterSaves) {
    for (bool onDisk : {true, false}) {
        SCOPED_TRACE(onDisk ? "on disk" : "in memory");
        SettingsDir d;
        d.Write({2 + 4, 1});
        DiskGame t(onDisk ? d.File() : "");
        t.services.store.WriteLauncherBytes({1 + 4, 1}); // to a window
        t.g.stored.HiScore = 500;
        SaveSettings(t.g); // the title, the option screen, a lost ship
        SaveSettings(t.g);
        EXPECT_EQ(t.g.stored.SettingsBytes[0], onDisk ? 2 + 4 : 0); // as read at the start
        StoredSettingsBytes stored = t.services.store.Read();
        EXPECT_EQ(stored[0], 1 + 4);
        EXPECT_EQ(stored[1], 1);
        EXPECT_EQ(stored[11], 1); // the best score was saved all the same
        if (onDisk) {
            EXPECT_EQ(d.Read(), Bytes({{0, 1 + 4}, {1, 1}, {10, 500 & 255}, {11, 1}}));
        }
    }
}

TEST(Settings, BytesBeyondFourteenAreNeverTouched) {
    SettingsDir d;
    std::vector<uint8_t> file(100);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
    file[2] = 0;
    file[13] = 0;
    d.Write(file);
    DiskGame t(d.File());
    for (int i = 0; i < 3; ++i) SaveSettings(t.g);
    std::vector<uint8_t> after = d.Read();
    ASSERT_EQ(after.size(), 100u);
    EXPECT_TRUE(std::equal(file.begin() + 15, file.end(), after.begin() + 15));
}

TEST(Settings, BestScoreWithTheTopBitSetReadsAsZero) {
    SettingsDir d;
    d.Write(Bytes({{10, 1}, {13, 0x80}}));
    DiskGame t(d.File());
    EXPECT_EQ(t.g.stored.HiScore, 0);
}

// The file beside the program is unwritable but readable: by permissions, or (as root, whom
// permissions do not stop) by a link at its name that belongs to another user. The link's target
// keeps its bytes whatever happens.
struct UnwritableConfig {
    SettingsDir d;
    std::string path = d.File();
    explicit UnwritableConfig(const std::vector<uint8_t>& bytes, const std::string& second = "")
        : d(second) {
        if (geteuid() != 0) {
            d.Write(bytes);
            fs::permissions(d.dir, fs::perms::owner_write, fs::perm_options::remove);
            return;
        }
        d.Write(bytes, "victim.cfg");
        fs::create_symlink(d.File("victim.cfg"), path);
        EXPECT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    }
    ~UnwritableConfig() { fs::permissions(d.dir, fs::perms::owner_all, fs::perm_options::add); }
    std::vector<uint8_t> StoredBytes() const {
        return d.Read(geteuid() != 0 ? "config.cfg" : "victim.cfg");
    }
};

TEST(Settings, UnwritableFolderMovesToTheFallbackKeepingWhatWasRead) {
    const auto bytes = Bytes({{10, 0x39}, {11, 0x30}, {2, 0x40}});
    UnwritableConfig config(bytes);
    SettingsDir xdg("-xdg");
    const std::string fallback = (xdg.dir / "velnor" / "config.cfg").string();
    testing::internal::CaptureStderr();
    DiskGame t(config.path, fallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "velnor: cannot write " + config.path + "; settings are saved in " + fallback + "\n");
    EXPECT_EQ(t.g.stored.HiScore, 12345);
    EXPECT_EQ(t.g.stored.Difficulty, "HARD");
    EXPECT_EQ(t.services.store.Path(), fallback);
    t.g.stored.HiScore = 20000;
    SaveSettings(t.g);
    std::vector<uint8_t> saved = xdg.Read("velnor/config.cfg");
    ASSERT_EQ(saved.size(), 15u);
    EXPECT_EQ(BestIn(saved), 20000);
    EXPECT_EQ(saved[2], 0x40);
    EXPECT_EQ(config.StoredBytes(), bytes);
}

// Until a whole copy exists in the fallback place, the file beside the program stays the one
// read: a copy that cannot be made leaves nothing behind, and the next run reads that file again.
TEST(Settings, AFailedCopyToTheFallbackLeavesTheFileBesideTheProgramInCharge) {
    const auto bytes = Bytes({{10, 0x40}, {11, 0xE2}, {12, 0x01}, {0, 1}});
    UnwritableConfig config(bytes);
    SettingsDir xdg("-xdg");
    xdg.Write({1}, "full"); // a file where the fallback's folder should be: the copy fails
    const std::string fallback = xdg.File("full") + "/velnor/config.cfg";
    testing::internal::CaptureStderr();
    {
        DiskGame t(config.path, fallback);
        EXPECT_EQ(t.g.stored.HiScore, 123456);
        t.g.stored.HiScore = 123457;
        SaveSettings(t.g); // kept in memory only
        EXPECT_TRUE(t.services.store.Path().empty());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings are kept for this run only"), std::string::npos) << said;
    EXPECT_EQ(xdg.Names(), std::set<std::string>{"full"});
    // Space again: the next run copies the file beside the program, never an empty or partial file.
    fs::remove(xdg.File("full"));
    const std::string freed = (xdg.dir / "velnor" / "config.cfg").string();
    testing::internal::CaptureStderr();
    DiskGame next(config.path, freed);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(next.g.stored.HiScore, 123456);
    EXPECT_EQ(next.g.stored.SettingsBytes[0], 1);
    EXPECT_EQ(xdg.Read("velnor/config.cfg"), bytes);
}

// The player's own file in the fallback place is the one read when neither place can be
// written: never the older file beside the program, and the message names both.
TEST(Settings, AnUnwritableFallbackStillHoldsThePlayersOwnSettings) {
    UnwritableConfig stale(Bytes({{10, 5}}));
    UnwritableConfig own(Bytes({{10, 0x39}, {11, 0x30}, {2, 0x40}}), "-own");
    testing::internal::CaptureStderr();
    DiskGame t(stale.path, own.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "velnor: cannot write " + stale.path + ", nor " + own.path +
                  "; settings are read from " + own.path + " and kept for this run only\n");
    EXPECT_EQ(t.g.stored.HiScore, 12345);
    EXPECT_EQ(t.g.stored.Difficulty, "HARD");
    t.g.stored.HiScore = 20000;
    SaveSettings(t.g);
    EXPECT_EQ(own.StoredBytes(), Bytes({{10, 0x39}, {11, 0x30}, {2, 0x40}}));
    EXPECT_EQ(stale.StoredBytes(), Bytes({{10, 5}}));
}

// A config.cfg its owner made read-only is read and left alone: the settings stay for the run,
// said once, and nothing moves to the fallback place.
TEST(Settings, AReadOnlyFileIsReadAndKeptForTheRun) {
    SettingsDir d;
    const auto bytes = Bytes({{10, 0x39}, {11, 0x30}});
    d.Write(bytes);
    fs::permissions(d.File(), fs::perms(0444));
    testing::internal::CaptureStderr();
    {
        DiskGame t(d.File(), d.File("fallback.cfg"));
        EXPECT_EQ(t.g.stored.HiScore, 12345);
        t.g.stored.HiScore = 20000;
        SaveSettings(t.g);
        EXPECT_EQ(t.services.store.Read()[10], 0x20);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "velnor: " + d.File() + " is read-only; settings are kept for this run only\n");
    EXPECT_EQ(d.Read(), bytes);
    EXPECT_EQ(fs::status(d.File()).permissions(), fs::perms(0444));
    EXPECT_EQ(d.Names(), std::set<std::string>{"config.cfg"});
}

TEST(Settings, NoWritableFileKeepsSettingsInMemory) {
    SettingsDir d;
    d.Write({1}, "file");
    testing::internal::CaptureStderr();
    DiskGame t(d.File("file") + "/config.cfg", d.File("file") + "/xdg/config.cfg");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(t.services.store.Path().empty());
    t.g.stored.HiScore = 99;
    SaveSettings(t.g); // nothing to write to, and no crash
    EXPECT_EQ(t.services.store.Read()[10], 99);
    EXPECT_EQ(d.Read("file"), std::vector<uint8_t>{1});
}

TEST(Settings, ConfigThatIsNotAPlainFileIsLeftAloneForTheFallback) {
    // A folder, a pipe or a device in the place of config.cfg is neither read nor written:
    // the settings start from the defaults and go to the fallback file.
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDir d;
        c.make(d.File());
        const auto type = fs::status(d.File()).type();
        testing::internal::CaptureStderr();
        DiskGame t(d.File(), d.File("fallback.cfg"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.services.store.Path(), d.File("fallback.cfg"));
        EXPECT_EQ(t.g.stored.ShotButton, 1);
        EXPECT_EQ(t.g.stored.HiScore, 0);
        t.g.stored.HiScore = 77;
        SaveSettings(t.g);
        EXPECT_EQ(d.Read("fallback.cfg")[10], 77);
        EXPECT_EQ(fs::status(d.File()).type(), type);
    }
}

// Too large to be saved whole: read for its first bytes, never shortened, and the save says
// why it was not made.
TEST(Settings, HugeFileIsReadForItsFirstBytesAndNeverShortened) {
    SettingsDir d;
    d.Write(Bytes({{2, 0x40}, {10, 5}}));
    fs::resize_file(d.File(), uintmax_t{1} << 32); // sparse: costs no disk
    DiskGame t(d.File());
    EXPECT_EQ(t.g.stored.Difficulty, "HARD");
    EXPECT_EQ(t.g.stored.HiScore, 5);
    testing::internal::CaptureStderr();
    SaveSettings(t.g);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than 1 MiB"), std::string::npos);
    EXPECT_EQ(fs::file_size(d.File()), uintmax_t{1} << 32);
}

// Two games on one config.cfg: a save builds on the file as it is now, so the higher best
// score stays with its record name, and the later save's own bytes are its own.
TEST(Settings, ALaterSaveKeepsAHigherBestScoreSavedMeanwhile) {
    SettingsDir d;
    DiskGame longRun(d.File());
    DiskGame shortRun(d.File());
    shortRun.g.stored.HiScore = 4003;
    shortRun.g.stored.RecordName = "AAA";
    SaveSettings(shortRun.g);
    longRun.g.stored.HiScore = 59;
    longRun.g.stored.RecordName = "BBB";
    longRun.g.stored.Difficulty = "HARD";
    SaveSettings(longRun.g);
    std::vector<uint8_t> file = d.Read();
    EXPECT_EQ(BestIn(file), 4003);
    EXPECT_EQ(std::string(file.begin() + 7, file.begin() + 10), "AAA");
    EXPECT_EQ(file[2], 0x40); // the later save's difficulty
    longRun.g.stored.HiScore = 5000;
    SaveSettings(longRun.g);
    file = d.Read();
    EXPECT_EQ(BestIn(file), 5000);
    EXPECT_EQ(std::string(file.begin() + 7, file.begin() + 10), "BBB");
}

// Two processes saving rising best scores at once: whoever saves last, the file ends with the
// highest of all.
TEST(Settings, TwoProcessesSavingAtOnceNeverLoseTheBestScore) {
    SettingsDir d;
    auto saveRising = [&](int32_t first) {
        DiskGame t(d.File());
        for (int32_t i = 0; i < 60; ++i) {
            t.g.stored.HiScore = first + 2 * i;
            SaveSettings(t.g);
        }
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        saveRising(1001); // odd scores up to 1119
        ::_exit(0);
    }
    saveRising(1000); // even scores up to 1118
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(BestIn(d.Read()), 1119);
}
