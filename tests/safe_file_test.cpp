// The one writer: whole or not at all, never through a stranger's link, never over something
// that is not a plain file, and updates that wait for each other.
#include "common/errors.h"
#include "platform/safe_file.h"
#include "settings_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velnor {
namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

// The one line a failed write gives.
std::string Failure(const std::function<void()>& write) {
    try {
        write();
    } catch (const GameError& e) {
        return e.what();
    }
    return "";
}

TEST(SafeFile, WritesWholeFileKeepingItsPermissionsAndLeavesNoTemporary) {
    SettingsDir d;
    EXPECT_TRUE(CanWriteSafely(d.File("new.bin")));
    EXPECT_FALSE(CanWriteSafely(d.File("no-folder") + "/new.bin"));
    WriteFileSafely(d.File("new.bin"), "fresh");
    d.Write(kOld);
    fs::permissions(d.File(), fs::perms(0640));
    WriteFileSafely(d.File(), std::string_view("ab\0c", 4));
    EXPECT_EQ(d.Read(), (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
    EXPECT_EQ(fs::status(d.File()).permissions(), fs::perms(0640));
    EXPECT_EQ(d.Read("new.bin"), (std::vector<uint8_t>{'f', 'r', 'e', 's', 'h'}));
    EXPECT_EQ(d.Names(), (std::set<std::string>{"config.cfg", "new.bin"}));
}

// A full file system, a failing disk or a rename that is refused: the target keeps its old
// bytes, no temporary is left beside it, and one line names the file and the reason.
TEST(SafeFile, AFailingCallLeavesTheTargetAsItWas) {
    struct Case {
        const char* name;
        WriteCalls calls;
        const char* reason;
    };
    const Case cases[] = {
        {"write",
         {.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; }},
         "No space left on device"},
        {"short write then full",
         {.write = [](int fd, const void* b, size_t n) -> ssize_t {
             return n > 4 ? ::write(fd, b, 4) : (errno = ENOSPC, -1);
         }},
         "No space left on device"},
        {"fsync", {.fsync = [](int) { return errno = EIO, -1; }}, "Input/output error"},
        {"rename",
         {.renameat = [](int, const char*, int, const char*) { return errno = EXDEV, -1; }},
         "Invalid cross-device link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDir d;
        d.Write(kOld);
        std::string line = Failure([&] { WriteFileSafely(d.File(), "new bytes", c.calls); });
        EXPECT_EQ(line, "cannot write " + d.File() + ": " + c.reason);
        EXPECT_EQ(d.Read(), kOld);
        EXPECT_EQ(d.Names(), std::set<std::string>{"config.cfg"});
        // The same for a file that did not exist yet: it still does not.
        EXPECT_NE(Failure([&] { WriteFileSafely(d.File("none"), "x", c.calls); }), "");
        EXPECT_FALSE(fs::exists(d.File("none")));
    }
}

// Whatever sits at the target that is not a plain file stays exactly what it was.
TEST(SafeFile, RefusesFoldersPipesAndDevicesAndLeavesThemAlone) {
    SettingsDir d;
    fs::create_directory(d.File("folder"));
    ASSERT_EQ(::mkfifo(d.File("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path, kind;
    };
    std::vector<Case> cases = {{d.File("folder"), "a folder"}, {d.File("pipe"), "a pipe"}};
    // A device node of our own needs root; /dev/null is one anywhere.
    if (::mknod(d.File("device").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        cases.push_back({d.File("device"), "a device"});
    cases.push_back({"/dev/null", "a device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat before {};
        ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
        EXPECT_FALSE(CanWriteSafely(c.path));
        EXPECT_EQ(Failure([&] { WriteFileSafely(c.path, "x"); }),
                  "cannot write " + c.path + ": it is " + c.kind + ", and is left as it is");
        EXPECT_EQ(Failure([&] { UpdateFileSafely(c.path, kInputFile, [](auto&) { return ""; }); }),
                  "cannot write " + c.path + ": it is " + c.kind + ", and is left as it is");
        struct stat after {};
        ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // A symlink of our own to a pipe leads to the pipe, and is refused the same way.
    fs::create_symlink(d.File("pipe"), d.File("to-pipe"));
    EXPECT_NE(Failure([&] { WriteFileSafely(d.File("to-pipe"), "x"); }), "");
    EXPECT_TRUE(fs::is_fifo(d.File("pipe")));
}

// A file its owner made read-only (0444, or 000) is the player's word to leave it alone: never
// replaced by the rename, whoever runs the program.
TEST(SafeFile, RefusesAFileItsOwnerMadeReadOnly) {
    for (auto mode : {fs::perms(0444), fs::perms::none}) {
        SettingsDir d;
        d.Write(kOld);
        fs::permissions(d.File(), mode);
        EXPECT_FALSE(CanWriteSafely(d.File()));
        EXPECT_TRUE(MadeReadOnly(d.File()));
        const std::string refused =
            "cannot write " + d.File() + ": it is read-only, and is left as it is";
        EXPECT_EQ(Failure([&] { WriteFileSafely(d.File(), "new"); }), refused);
        EXPECT_EQ(
            Failure([&] { UpdateFileSafely(d.File(), kInputFile, [](auto&) { return ""; }); }),
            refused);
        fs::permissions(d.File(), fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(d.Read(), kOld);
        EXPECT_EQ(d.Names(), std::set<std::string>{"config.cfg"});
    }
}

// Our own link is followed (a settings file kept elsewhere stays a link); one that belongs to
// another user, as one planted in a shared folder would, is refused and nothing is written.
TEST(SafeFile, FollowsOnlyLinksOfTheUserRunningIt) {
    SettingsDir d;
    d.Write(kOld, "real.cfg");
    fs::create_symlink("real.cfg", d.File());
    WriteFileSafely(d.File(), "mine");
    EXPECT_TRUE(fs::is_symlink(d.File()));
    EXPECT_EQ(d.Read("real.cfg"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));

    d.Write(kOld, "victim.cfg");
    fs::create_symlink(d.File("victim.cfg"), d.File("planted.cfg"));
    if (::lchown(d.File("planted.cfg").c_str(), ::geteuid() + 1, ::getegid()) != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    EXPECT_EQ(Failure([&] { WriteFileSafely(d.File("planted.cfg"), "evil"); }),
              "cannot write " + d.File("planted.cfg") + ": " + d.File("planted.cfg") +
                  " is a link that belongs to another user");
    EXPECT_EQ(d.Read("victim.cfg"), kOld);
    EXPECT_TRUE(fs::is_symlink(d.File("planted.cfg")));
}

// A second program updating the same file waits for the first and builds on its result.
TEST(SafeFile, UpdatesFromTwoProcessesNeverLoseOneAnother) {
    SettingsDir d;
    auto appendMark = [&](char mark) {
        for (int i = 0; i < 40; ++i)
            UpdateFileSafely(d.File(), kInputFile, [&](const std::string& s) { return s + mark; });
    };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        appendMark('c');
        ::_exit(0);
    }
    appendMark('p');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto bytes = d.Read();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'c'), 40);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'p'), 40);
}

// A lock another program never gives back delays the update, but does not stop it.
TEST(SafeFile, AnUpdateGoesAheadWhenTheLockIsNotGivenBack) {
    SettingsDir d;
    d.Write(kOld);
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UpdateFileSafely(d.File(), kInputFile, [&](const std::string& s) {
            char c = 0;
            static_cast<void>(::write(ready[1], "r", 1));
            static_cast<void>(::read(done[0], &c, 1));
            return s;
        });
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_FALSE(
        UpdateFileSafely(d.File(), kInputFile, [](const std::string& s) { return s + "!"; }));
    EXPECT_EQ(d.Read(), (std::vector<uint8_t>{'o', 'l', 'd', '!'}));
    ASSERT_EQ(::write(done[1], "d", 1), 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST(SafeFile, AnUpdateRefusesAFileLargerThanItsLimit) {
    SettingsDir d;
    d.Write(std::vector<uint8_t>(100, 'x'));
    EXPECT_NE(Failure([&] {
                  UpdateFileSafely(d.File(), {"settings file", 64}, [](auto& s) { return s; });
              }).find("larger than 64 bytes"),
              std::string::npos);
    EXPECT_EQ(d.Read().size(), 100u);
}

} // namespace
} // namespace velnor
