// velnor.conf is the player's file: read within bounds whatever lies at its name, changed one
// line at a time under the lock, and never written when it could not be read or was made
// read-only.
#include "common/errors.h"
#include "core/text_fields.h"
#include "platform/own_settings.h"
#include "settings_dir.h"
#include "window/key_map.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <sstream>

namespace velnor {
namespace {

using namespace std::string_literals;

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void Put(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// What a change does: "" when it was kept, else the one line that says why not.
std::string Keep(const std::string& path, std::string_view key, int value) {
    try {
        KeepOwnSetting(path, key, value);
    } catch (const GameError& e) {
        return e.what();
    }
    return "";
}

// What lies at the name, as a test can compare it: the kind, the mode, the bytes of a plain
// file (within reason) or where a link leads.
std::string OnDisk(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " ";
    if (S_ISLNK(st.st_mode)) return what + fs::read_symlink(path).string();
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        std::ifstream in(path, std::ios::binary);
        return what + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return what;
}

// A 300-byte comment whose tail reads as a setting, when a reader splits long lines.
const std::string kLongComment = "# " + std::string(280, '-') + " effects_volume = 0";

TEST(OwnSettingsFile, HostileFilesAreReadWithinBoundsAndOnlyTextIsEverChanged) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string report; // what the start says ({} stands for the file's shown path)
        int effects;        // the effects volume read
        // After effects_volume = 30 is kept: the file's text, or nothing when it is left as it
        // was, with the reason the change gives.
        std::optional<std::string> after;
        std::string refusal;
    };
    const std::string cannotRead = "velnor: cannot read settings file {}: ";
    const std::string leftAlone = "cannot write {}: it is ";
    const std::vector<Case> cases = {
        {"a pipe",
         [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         cannotRead + "it is a pipe; the defaults hold\n",
         100,
         {},
         leftAlone + "a pipe, and is left as it is"},
        {"a link to a device",
         [](auto& p) { fs::create_symlink("/dev/zero", p); },
         cannotRead + "it is a device; the defaults hold\n",
         100,
         {},
         leftAlone + "a device, and is left as it is"},
        {"a folder",
         [](auto& p) { fs::create_directory(p); },
         cannotRead + "it is a folder; the defaults hold\n",
         100,
         {},
         leftAlone + "a folder, and is left as it is"},
        {"100 MB on one line",
         [](auto& p) {
             Put(p, "effects_volume = 0");
             fs::resize_file(p, 100'000'000); // sparse: costs no disk
         },
         cannotRead + "it is larger than 65536 bytes, the settings file limit; the defaults hold\n",
         100,
         {},
         "cannot read settings file {}: it is larger than 65536 bytes"},
        {"a binary file",
         [](auto& p) {
             Put(p, "\x7f"
                    "ELF\x02\x01\x01\0\0\0"s);
         },
         cannotRead + "it holds a NUL byte (line 1), so it is not a text file; the defaults hold\n",
         100,
         {},
         "cannot read settings file {}: it holds a NUL byte"},
        {"a NUL byte in a line",
         [](auto& p) { Put(p, "music_volume = 50\n# x\neffects_volume = 0\0 90\n"s); },
         cannotRead + "it holds a NUL byte (line 3), so it is not a text file; the defaults hold\n",
         100,
         {},
         "cannot read settings file {}: it holds a NUL byte"},
        {"long lines",
         [](auto& p) {
             Put(p, kLongComment + "\nmusic_volume = 50" + std::string(190, ' ') + "x\n");
         },
         "{}:2: the line is longer than 199 bytes, which no setting is; ignored\n", 100,
         kLongComment + "\nmusic_volume = 50" + std::string(190, ' ') + "x\neffects_volume = 30\n",
         ""},
        {"repeated keys",
         [](auto& p) { Put(p, "effects_volume = 20\nzoom = 2\neffects_volume = 40 ; later\n"); },
         "", 40, "effects_volume = 20\nzoom = 2\neffects_volume = 30 ; later\n", ""},
        {"unknown keys, comments, sections, blank lines and CR LF",
         [](auto& p) {
             Put(p, "# mine\r\n[sound]\r\n\r\ncolour = red\r\n  effects_volume=70\r\n; end");
         },
         "{}:4: no setting is called \"colour\"; ignored\n", 70,
         "# mine\r\n[sound]\r\n\r\ncolour = red\r\n  effects_volume=30\r\n; end", ""},
        {"control characters in a line",
         [](auto& p) { Put(p, "\x1b[2J = 1\nkey_up = \x1b]0;x\x07\n"); },
         "{}:1: no setting is called \"\\x1B[2J\"; ignored\n"
         "{}:2: key_up is \"\\x1B]0;x\\x07\", which names no key; kept at Up\n",
         100, "\x1b[2J = 1\nkey_up = \x1b]0;x\x07\neffects_volume = 30\n", ""},
        {"mode 000",
         [](auto& p) {
             Put(p, "effects_volume = 60\n");
             fs::permissions(p, fs::perms::none);
         },
         // Root reads it all the same.
         root ? "" : cannotRead + "Permission denied; the defaults hold\n",
         root ? 60 : 100,
         {},
         leftAlone + "read-only, and is left as it is"},
        {"mode 0444",
         [](auto& p) {
             Put(p, "effects_volume = 60\n");
             fs::permissions(p, fs::perms(0444));
         },
         "",
         60,
         {},
         leftAlone + "read-only, and is left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder's name holds a line end and an escape: messages show them escaped.
        SettingsDir d("-\n\x1b[31m");
        const std::string path = d.File("velnor.conf");
        c.make(path);
        auto shown = [&](std::string text) {
            for (size_t at; (at = text.find("{}")) != std::string::npos;)
                text.replace(at, 2, ShownPath(path));
            return text;
        };
        const std::string before = OnDisk(path);
        struct stat was {};
        ::lstat(path.c_str(), &was);
        std::ostringstream report;
        EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report).effectsVolume, c.effects);
        EXPECT_EQ(report.str(), shown(c.report));
        const std::string refusal = Keep(path, "effects_volume", 30);
        EXPECT_TRUE(refusal.starts_with(shown(c.refusal))) << refusal;
        EXPECT_EQ(refusal.empty(), c.refusal.empty()) << refusal;
        if (c.after) {
            struct stat now {};
            ::lstat(path.c_str(), &now);
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(Text(d.Read("velnor.conf")), *c.after);
            std::ostringstream again;
            EXPECT_EQ(LoadOwnSettings(path, IsKeyName, again).effectsVolume, 30);
        } else {
            EXPECT_EQ(OnDisk(path), before);
        }
        // Nothing else is left beside it.
        EXPECT_EQ(d.Names(), std::set<std::string>{"velnor.conf"});
        if (fs::is_regular_file(fs::symlink_status(path)))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }
}

// A change is its own line: the value alone on the line read, or a new line at the end; a new
// file starts from the commented defaults; a zoom the reader would refuse is never written.
TEST(OwnSettingsFile, AChangeIsOneLineAndEveryWrittenValueReadsBack) {
    SettingsDir d;
    const std::string path = (d.dir / "velnor" / "velnor.conf").string();
    std::ostringstream report;
    EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report), OwnSettings{});
    EXPECT_EQ(Keep(path, "music_volume", 40), ""); // makes its folder
    OwnSettings expected;
    expected.musicVolume = 40;
    std::string text = FormatOwnSettings(expected);
    EXPECT_EQ(Text(d.Read("velnor/velnor.conf")), text);
    EXPECT_EQ(Keep(path, "zoom", 17), ""); // a 5440×4080 window
    text += "zoom = 16\n";
    EXPECT_EQ(Text(d.Read("velnor/velnor.conf")), text);
    EXPECT_EQ(Keep(path, "zoom", 3), "");
    text.replace(text.size() - 3, 2, "3");
    EXPECT_EQ(Text(d.Read("velnor/velnor.conf")), text);
    expected.zoom = 3;
    EXPECT_EQ(LoadOwnSettings(path, IsKeyName, report), expected);
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(d.Names(), std::set<std::string>{"velnor"});
    EXPECT_NE(Keep(path + "/under-a-file", "zoom", 2), "");
    EXPECT_EQ(Text(d.Read("velnor/velnor.conf")), text);
    // A file without a last line end gets one before the new line; a value that would not read
    // back on its line (grown past what the reader takes) is written as the setting alone.
    const std::string widest = "zoom = 3" + std::string(185, ' ') + "; wide"; // 199 bytes
    EXPECT_EQ(EditOwnSettings("# x\n" + widest, "zoom", "4", path),
              "# x\nzoom = 4" + widest.substr(8));
    EXPECT_EQ(EditOwnSettings("# x\n" + widest, "zoom", "12", path), "# x\nzoom = 12");
    EXPECT_EQ(EditOwnSettings("# x", "zoom", "2", path), "# x\nzoom = 2\n");
    // An empty value right before a comment: the value written there would run into it.
    EXPECT_EQ(EditOwnSettings("zoom =  ;c\n", "zoom", "3", path), "zoom = 3\n");
}

// Two games at once on one file, one turning the music, the other the effects: each ends with
// its own last change, and the player's comment stays.
TEST(OwnSettingsFile, TwoGamesChangingDifferentVolumesEachKeepTheirOwn) {
    SettingsDir d;
    const std::string path = d.File("velnor.conf");
    Put(path, "# turned down at night\nmusic_volume = 10\n");
    auto turn = [&](const char* key, int last) {
        for (int i = 0; i <= 40; ++i)
            if (!Keep(path, key, i % 11 * 10).empty()) ::_exit(1);
        EXPECT_EQ(Keep(path, key, last), "");
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        turn("effects_volume", 20);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    turn("music_volume", 70);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Text(d.Read("velnor.conf")),
              "# turned down at night\nmusic_volume = 70\neffects_volume = 20\n");
}

} // namespace
} // namespace velnor
