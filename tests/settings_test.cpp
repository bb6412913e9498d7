// config.cfg: the byte layout, the button-code exchange, in-place writes and unwritable folders.
#include "core/settings_file.h"
#include "settings_dir.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace velnor;

namespace {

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
        TestGame t;
        t.g.settingsPath = d.File();
        LoadSettings(t.g);
        EXPECT_EQ(t.g.ShotButton, c.shot);
        EXPECT_EQ(t.g.BombButton, c.bomb);
        EXPECT_EQ(t.g.RapidButton, c.rapid);
        EXPECT_EQ(t.g.Difficulty, c.difficulty);
        EXPECT_EQ(t.g.HiScore, c.hiScore);
        SaveSettings(t.g);
        std::vector<uint8_t> expected = c.file.empty() ? Bytes({}) : c.file;
        EXPECT_EQ(d.Read(), expected);
    }
}

TEST(Settings, SavesButtonsDifficultyAndBestScore) {
    SettingsDir d;
    TestGame t;
    t.g.settingsPath = d.File();
    LoadSettings(t.g);
    t.g.ShotButton = 4;
    t.g.RapidButton = 1;
    t.g.Difficulty = "HARD";
    t.g.HiScore = 2147483647;
    SaveSettings(t.g);
    EXPECT_EQ(d.Read(),
              Bytes({{2, 2 + 16 * 2 + 64}, {10, 0xFF}, {11, 0xFF}, {12, 0xFF}, {13, 0x7F}}));
    EXPECT_EQ(t.g.RapidButton, 1); // the in-memory assignment is unchanged by the save
    TestGame again;
    again.g.settingsPath = d.File();
    LoadSettings(again.g);
    EXPECT_EQ(again.g.ShotButton, 4);
    EXPECT_EQ(again.g.RapidButton, 1);
    EXPECT_EQ(again.g.HiScore, 2147483647);
}

TEST(Settings, BytesBeyondFourteenAreNeverTouched) {
    SettingsDir d;
    std::vector<uint8_t> file(100);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
    file[2] = 0;
    file[13] = 0;
    d.Write(file);
    TestGame t;
    t.g.settingsPath = d.File();
    LoadSettings(t.g);
    for (int i = 0; i < 3; ++i) SaveSettings(t.g);
    std::vector<uint8_t> after = d.Read();
    ASSERT_EQ(after.size(), 100u);
    EXPECT_TRUE(std::equal(file.begin() + 15, file.end(), after.begin() + 15));
}

TEST(Settings, BestScoreWithTheTopBitSetReadsAsZero) {
    SettingsDir d;
    d.Write(Bytes({{10, 1}, {13, 0x80}}));
    TestGame t;
    t.g.settingsPath = d.File();
    LoadSettings(t.g);
    EXPECT_EQ(t.g.HiScore, 0);
}

TEST(Settings, UnwritableFolderMovesToTheFallbackKeepingWhatWasRead) {
    SettingsDir d;
    TestGame t;
    t.g.settingsFallbackPath = (d.dir / "xdg" / "velnor" / "config.cfg").string();
    bool readable = geteuid() != 0; // root writes through permissions: use a folder that is a file
    if (readable) {
        d.Write(Bytes({{10, 0x39}, {11, 0x30}, {2, 0x40}}));
        fs::permissions(d.File(), fs::perms::owner_write, fs::perm_options::remove);
        t.g.settingsPath = d.File();
    } else {
        d.Write({1, 2, 3}, "not-a-folder");
        t.g.settingsPath = d.File("not-a-folder") + "/config.cfg";
    }
    LoadSettings(t.g);
    if (readable) {
        EXPECT_EQ(t.g.HiScore, 12345);
        EXPECT_EQ(t.g.Difficulty, "HARD");
    }
    EXPECT_EQ(t.g.settingsPath, t.g.settingsFallbackPath);
    t.g.HiScore = 20000;
    SaveSettings(t.g);
    std::ifstream in(t.g.settingsFallbackPath, std::ios::binary);
    std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(saved.size(), 15u);
    EXPECT_EQ(saved[10] | saved[11] << 8, 20000);
    EXPECT_EQ(saved[2], readable ? 0x40 : 0);
}

TEST(Settings, NoWritableFileKeepsSettingsInMemory) {
    SettingsDir d;
    d.Write({1}, "file");
    TestGame t;
    t.g.settingsPath = d.File("file") + "/config.cfg";
    t.g.settingsFallbackPath = d.File("file") + "/xdg/config.cfg";
    LoadSettings(t.g);
    EXPECT_TRUE(t.g.settingsPath.empty());
    SaveSettings(t.g); // nothing to write to, and no crash
    EXPECT_EQ(t.g.ShotButton, 1);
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
        TestGame t;
        t.g.settingsPath = d.File();
        t.g.settingsFallbackPath = d.File("fallback.cfg");
        LoadSettings(t.g);
        EXPECT_EQ(t.g.settingsPath, d.File("fallback.cfg"));
        EXPECT_EQ(t.g.ShotButton, 1);
        EXPECT_EQ(t.g.HiScore, 0);
        t.g.HiScore = 77;
        SaveSettings(t.g);
        EXPECT_EQ(d.Read("fallback.cfg")[10], 77);
        EXPECT_EQ(fs::status(d.File()).type(), type);
    }
}

TEST(Settings, HugeFileIsReadForItsFirstBytesAndNeverShortened) {
    SettingsDir d;
    d.Write(Bytes({{2, 0x40}, {10, 5}}));
    fs::resize_file(d.File(), uintmax_t{1} << 32); // sparse: costs no disk
    TestGame t;
    t.g.settingsPath = d.File();
    LoadSettings(t.g);
    EXPECT_EQ(t.g.Difficulty, "HARD");
    EXPECT_EQ(t.g.HiScore, 5);
    SaveSettings(t.g);
    EXPECT_EQ(fs::file_size(d.File()), uintmax_t{1} << 32);
}
