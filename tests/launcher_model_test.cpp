// The launcher model: bytes 0 and 1 through the click rules, the clicks, START's settings and
// the two bytes in config.cfg.
#include "core/settings_file.h"
#include "launcher/launcher_model.h"
#include "settings_dir.h"
#include "test_game.h"

#include <gtest/gtest.h>

using namespace velnor;

namespace {

// Packs each box's state into bit number box, so a case can give every box as one number.
int CheckMask(const LauncherModel& m) {
    int mask = 0;
    for (int box = 0; box < kCheckCount; ++box) mask |= m.Checked(box) << box;
    return mask;
}

} // namespace

// Bytes in any combination are repaired on load: with both screen bits set, full screen 640 wins,
// so 3 saves as 2 and 0xFF as 0xFE; full screen 320 with the 640 game (4) becomes full screen 640
// and saves 6; byte 1 keeps only bit 0.
TEST(LauncherModel, AnyBytesLoadAsAConsistentChoiceAndSaveRepaired) {
    struct Case {
        const char* what;
        uint8_t byte0, byte1;
        int mode, size, checks;
        uint8_t saved0, saved1;
    } cases[] = {
        {"nothing stored", 0, 0, kFullScreen320, kSize320, 0, 0, 0},
        {"both screen bits: full screen 640x480 wins", 3, 0, kFullScreen640, kSize320, 0, 2, 0},
        {"window mode", 1, 0, kWindowMode, kSize320, 0, 1, 0},
        {"window mode with the 640x480 game", 5, 0, kWindowMode, kSize640, 0, 5, 0},
        {"full screen 320x240 with the 640x480 game", 4, 0, kFullScreen640, kSize640, 0, 6, 0},
        {"every bit", 0xFF, 0xFF, kFullScreen640, kSize640, 0x3F, 0xFE, 0x01},
        {"effects off and frame skip", 0x48, 0, kFullScreen320, kSize320, 0x09, 0x48, 0},
        {"sound effects off; byte 1's other bits dropped", 0x80, 0xFF, kFullScreen320, kSize320,
         0x30, 0x80, 1},
        {"byte 1 without its bit", 0, 0xFE, kFullScreen320, kSize320, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LauncherModel m;
        m.Load(c.byte0, c.byte1);
        EXPECT_EQ(m.Mode(), c.mode) << c.what;
        EXPECT_EQ(m.Size(), c.size) << c.what;
        EXPECT_EQ(CheckMask(m), c.checks) << c.what;
        std::array<uint8_t, 2> want{c.saved0, c.saved1};
        EXPECT_EQ(m.Bytes(), want) << c.what;
    }
}

// Full screen 320 only goes with the 320 game, and the rule is kept by moving whichever control
// was not clicked.
TEST(LauncherModel, ClicksKeepFullScreen320WithThe320Game) {
    LauncherModel m;
    m.ClickMode(kWindowMode);
    m.ClickSize(kSize640);
    EXPECT_EQ(m.Mode(), kWindowMode); // window mode allows either size
    m.ClickMode(kFullScreen320);
    EXPECT_EQ(m.Size(), kSize320); // the size jumps back

    m.ClickSize(kSize640);
    EXPECT_EQ(m.Mode(), kFullScreen640); // the mode jumps forward
    EXPECT_EQ(m.Size(), kSize640);
    m.ClickSize(kSize320);
    EXPECT_EQ(m.Mode(), kFullScreen640); // and stays
}

TEST(LauncherModel, StartHandsOverTheChoices) {
    LauncherModel all;
    // These are the repaired every-bit bytes: full screen 640, the 640 game and every box.
    all.Load(0xFE, 0x01);
    LaunchChoices c = all.Choices();
    // Full screen 640 is handed over as screen mode 2, and frame skip as 2 when its box is on and
    // 1 when it is off.
    EXPECT_EQ(c.ScreenMode, 2);
    EXPECT_EQ(c.GameScreenSize, 2);
    EXPECT_EQ(c.FrameSkip, 2);
    EXPECT_TRUE(c.NoEffectPictures && c.NoRealtimeEffects && c.SimpleMultiplier && c.NoBGM &&
                c.NoSE);

    LauncherModel window;
    window.Load(0x01 | 0x10, 0);
    c = window.Choices();
    // Window mode is handed over as screen mode 3, and bit 4 alone turns on only
    // NoRealtimeEffects.
    EXPECT_EQ(c.ScreenMode, 3);
    EXPECT_EQ(c.GameScreenSize, 1);
    EXPECT_EQ(c.FrameSkip, 1);
    EXPECT_TRUE(c.NoRealtimeEffects);
    EXPECT_FALSE(c.NoEffectPictures || c.SimpleMultiplier || c.NoBGM || c.NoSE);
}

TEST(LauncherModel, MissingFileGivesTheDefaultsAndSavesTwoZeroBytes) {
    SettingsDir d;
    // The fallback path is empty, and the fresh folder holds no file yet, so loading gives the
    // defaults.
    StoredSettingsFile store(d.File(), "");
    LauncherModel m = LoadLauncher(store);
    EXPECT_EQ(m.Mode(), kFullScreen320);
    EXPECT_EQ(m.Size(), kSize320);
    EXPECT_EQ(CheckMask(m), 0);
    SaveLauncherSettings(m, store);
    EXPECT_EQ(d.Read(), (std::vector<uint8_t>{0, 0}));
}

TEST(LauncherModel, SavingRewritesBytesZeroAndOneOnlyAndTheGameReadsThem) {
    SettingsDir d;
    std::vector<uint8_t> file(100);
    // A pattern in bytes 2 to 99 shows whether the save touched anything beyond the first two
    // bytes.
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
    file[0] = 0xFF;
    file[13] = 0;
    d.Write(file);
    TestGame t;
    HeadlessServicesOnDisk services(t.g, d.File());
    t.g.services = &services;
    LauncherModel m = LoadLauncher(services.store);
    // Byte 0 loads as 0xFF repaired to 0xFE; the window click sets bit 0 and clears bit 1, giving
    // 0xFD. Byte 1 is 10 on disk, has no bit 0, and saves as 0.
    m.ClickMode(kWindowMode);
    m.SetChecked(kNoSeBox, false);
    SaveLauncherSettings(m, services.store);
    std::vector<uint8_t> after = d.Read();
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(after[0], 0xFD);
    EXPECT_EQ(after[1], 0);
    EXPECT_TRUE(std::equal(file.begin() + 2, file.end(), after.begin() + 2));
    LoadSettings(t.g); // the game's load sees the fresh bytes
    EXPECT_EQ(t.g.stored.SettingsBytes[0], 0xFD);
    EXPECT_EQ(t.g.stored.SettingsBytes[2], file[2]);
}

TEST(LauncherModel, UnwritableFolderSavesIntoTheFallbackFile) {
    SettingsDir d;
    // A plain file stands where the folder should be, so the first path cannot be written.
    d.Write({1}, "not-a-folder");
    StoredSettingsFile store(d.File("not-a-folder") + "/config.cfg",
                             (d.dir / "xdg" / "config.cfg").string());
    LauncherModel m = LoadLauncher(store);
    m.ClickMode(kWindowMode);
    SaveLauncherSettings(m, store);
    EXPECT_EQ(d.Read("xdg/config.cfg"), (std::vector<uint8_t>{1, 0}));
    // Reading the store afterwards returns the byte that went to the fallback file.
    EXPECT_EQ(store.Read()[0], 1);
}
