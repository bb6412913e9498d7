// The link between the game and its channel programs: codes, framing, and the game's server.
#include "common/link_protocol.h"
#include "sound/link_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace velnor;
namespace fs = std::filesystem;

TEST(LinkProtocol, OnlyOneToThreeDigitsAreSoundCodes) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"0", 0},
        {"7", 7},
        {"15", 15},
        {"007", 7},
        {"123", 123},
        {"", std::nullopt},
        {"7a", std::nullopt},
        {"../x", std::nullopt},
        {"9999", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x1", std::nullopt},
        {"END", std::nullopt},
        {"\xef\xbc\x91", std::nullopt}, // a full-width one
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(link::ParseSoundCode(text), code) << text;
}

TEST(LinkProtocol, WaveNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(link::WaveFileName(0), "se00.wav");
    EXPECT_EQ(link::WaveFileName(7), "se07.wav");
    EXPECT_EQ(link::WaveFileName(15), "se15.wav");
    EXPECT_EQ(link::WaveFileName(123), "se123.wav");
}

TEST(LinkProtocol, ItemsAreCh1ToCh4) {
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(link::ItemNumber(link::ItemName(i)), i);
    for (const char* bad : {"ch0", "ch5", "ch", "CH1", "ch1 ", "ch12", ""})
        EXPECT_EQ(link::ItemNumber(bad), 0) << bad;
}

TEST(LinkProtocol, LinesSurviveAnySplitAndOverlongOnesAreSkippedWhole) {
    link::LineReader reader;
    std::vector<std::string> lines;
    int tooLong = 0;
    auto collect = [&](std::string_view line, bool overlong) {
        if (overlong)
            ++tooLong;
        else
            lines.emplace_back(line);
    };
    reader.Feed("1", collect);
    reader.Feed("5\n\nE", collect);
    reader.Feed(std::string(100000, '9'), collect);
    reader.Feed(std::string(100, '9') + "\nEND\n", collect);
    EXPECT_EQ(lines, (std::vector<std::string>{"15", "", "END"}));
    EXPECT_EQ(tooLong, 1);
}

// A client's reads, and what the game makes of them.
TEST(LinkProtocol, AClientNamesItsItemAndSaysNothingMore) {
    using Outcome = link::Greeting::Outcome;
    struct Case {
        std::vector<std::string> reads;
        Outcome outcome;
        int item;
    };
    const std::vector<Case> cases = {
        {{"ch1\n"}, Outcome::Named, 1},
        {{"c", "h4", "\n"}, Outcome::Named, 4},
        {{"ch2\n", ""}, Outcome::Named, 2},
        {{"ch"}, Outcome::Waiting, 0},
        {{"ch1\nxx"}, Outcome::Refused, 0}, // more after the name in the same read
        {{"ch1\n", "x"}, Outcome::Refused, 0},
        {{"hello\b"}, Outcome::Refused, 0}, // longer than any name, though no line ended
        {{"ch5\n"}, Outcome::Refused, 0},
        {{"CH1\n"}, Outcome::Refused, 0},
        {{"ch1\r\n"}, Outcome::Refused, 0},
        {{"\n"}, Outcome::Refused, 0},
        {{"ch9\n", "ch1\n"}, Outcome::Refused, 0},
    };
    for (const Case& c : cases) {
        link::Greeting greeting;
        Outcome outcome = Outcome::Waiting;
        for (const std::string& read : c.reads) outcome = greeting.Feed(read);
        EXPECT_EQ(outcome, c.outcome) << ::testing::PrintToString(c.reads);
        EXPECT_EQ(greeting.Item(), c.item) << ::testing::PrintToString(c.reads);
    }
}

TEST(LinkProtocol, AChannelPlaysWavesOfItsFolderForCodesAndTakesVolumesUntilEnd) {
    link::ChannelReader reader("/snd/");
    std::vector<std::string> waves;
    std::vector<int> volumes;
    auto play = [&](const std::string& path) { waves.push_back(path); };
    auto volume = [&](int percent) { volumes.push_back(percent); };
    EXPECT_TRUE(reader.Feed("0\n15\r\n../x\n" + std::string(100, '7') + "\n7", play, volume));
    // Volume texts beside ones that only look like them, which are ignored.
    EXPECT_TRUE(reader.Feed("\nVOLUME 70\nVOLUME 0\nVOLUME 100\nVOLUME 101\nVOLUME -1\n"
                            "VOLUME\nVOLUME 5O\nvolume 30\n VOLUME 30\nVOLUME  30\n1000\n",
                            play, volume));
    EXPECT_FALSE(reader.Feed("END\n15\nVOLUME 20\n", play, volume));
    EXPECT_EQ(waves, (std::vector<std::string>{"/snd/se00.wav", "/snd/se07.wav"}));
    EXPECT_EQ(volumes, (std::vector<int>{70, 0, 100}));
    EXPECT_EQ(link::ParseVolume(link::VolumeText(40)), 40);
}

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "velnor-test-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

sockaddr_un Address(const std::string& socketPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
    return addr;
}

// A channel program's end, driven by the test.
struct Client {
    int fd = -1;
    explicit Client(const std::string& socketPath) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = Address(socketPath);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE();
    }
    // Connected by a child process, as a program the game started connects: its id in `by`.
    Client(const std::string& socketPath, pid_t& by) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = Address(socketPath);
        by = fork();
        if (by == 0)
            _exit(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : 1);
        int status = -1;
        waitpid(by, &status, 0);
        EXPECT_EQ(status, 0);
    }
    ~Client() { close(fd); }
    void Say(const std::string& bytes) const {
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Everything received so far, without waiting.
    std::string Heard() const {
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            out.append(buf, static_cast<size_t>(n));
        return out;
    }
    // True once the server has closed the connection (a reset when it left our bytes unread).
    bool Closed() const {
        char c;
        ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
};

mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

} // namespace

TEST(LinkServer, PrivateFolderInTheRuntimeDirAndGoneAfterwards) {
    TempDir runtime, tmp;
    std::string socketPath, folder;
    {
        LinkServer server(runtime.path.string(), tmp.path.string());
        socketPath = server.SocketPath();
        folder = fs::path(socketPath).parent_path().string();
        EXPECT_EQ(fs::path(folder).parent_path(), runtime.path);
        EXPECT_EQ(Mode(folder) & 0777, 0700u);
        EXPECT_TRUE(S_ISSOCK(Mode(socketPath)));
        EXPECT_EQ(Mode(socketPath) & 0777, 0600u);
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST(LinkServer, FallsBackWhenTheRuntimeDirIsUnusableAndFailsWhenNoFolderCanBeMade) {
    TempDir tmp;
    LinkServer server("/nonexistent/run", tmp.path.string());
    EXPECT_EQ(fs::path(server.SocketPath()).parent_path().parent_path(), tmp.path);
    LinkServer unset("", tmp.path.string());
    EXPECT_NE(unset.SocketPath(), server.SocketPath()); // one socket per game
    EXPECT_THROW(LinkServer("/nonexistent/run", "/nonexistent/tmp"), std::system_error);
}

TEST(LinkServer, ClientHearsTheCurrentTextThenEveryChangeOfItsItemInOrder) {
    TempDir tmp;
    LinkServer server("", tmp.path.string());
    server.Admit(getpid()); // the test plays the channel programs
    for (int i = 1; i <= 4; ++i) server.SetItem(i, "0");
    Client ch1(server.SocketPath()), ch3(server.SocketPath());
    ch1.Say("ch1\n");
    ch3.Say("ch3\n");
    server.Service();
    server.Service();
    server.SetItem(1, "15");
    server.SetItem(1, "");
    server.SetItem(2, "6");
    server.SetItem(3, "9");
    server.SetItem(1, "15");
    server.SetItem(1, "");
    server.SetItem(3, "END");
    EXPECT_EQ(ch1.Heard(), "0\n15\n\n15\n\n");
    EXPECT_EQ(ch3.Heard(), "0\n9\nEND\n");
    EXPECT_EQ(server.Subscribers(1), 1);
    EXPECT_EQ(server.Subscribers(2), 0);
}

TEST(LinkServer, MisbehavingClientsAreDroppedAndTheOthersPlayOn) {
    TempDir tmp;
    LinkServer server("", tmp.path.string());
    server.Admit(getpid()); // the test plays the channel programs
    Client good(server.SocketPath()), unknown(server.SocketPath()), chatty(server.SocketPath()),
        endless(server.SocketPath()), late(server.SocketPath()), trailing(server.SocketPath());
    good.Say("ch2\n");
    unknown.Say("ch9\n");
    chatty.Say("ch2\nch3\n");
    trailing.Say("ch2\nx");
    endless.Say(std::string(1000, 'c'));
    late.Say("ch2\n");
    server.Service();
    late.Say("more\n"); // a subscriber has nothing more to say
    server.Service();
    server.SetItem(2, "16");
    EXPECT_TRUE(unknown.Closed());
    EXPECT_TRUE(chatty.Closed());
    EXPECT_TRUE(trailing.Closed());
    EXPECT_TRUE(endless.Closed());
    EXPECT_EQ(late.Heard(), "0\n");
    EXPECT_TRUE(late.Closed());
    EXPECT_EQ(good.Heard(), "0\n16\n");
    EXPECT_EQ(server.Subscribers(2), 1);
}

TEST(LinkServer, AClientThatStopsReadingIsDroppedWithoutEverBlockingTheGame) {
    TempDir tmp;
    LinkServer server("", tmp.path.string());
    server.Admit(getpid()); // the test plays the channel programs
    Client stuck(server.SocketPath()), gone(server.SocketPath());
    stuck.Say("ch4\n");
    gone.Say("ch4\n");
    server.Service();
    close(gone.fd);
    gone.fd = -1;
    // Far more than any socket buffer holds: every write must return at once.
    for (int i = 0; i < 200000 && server.Subscribers(4) > 0; ++i) server.SetItem(4, "15");
    EXPECT_EQ(server.Subscribers(4), 0);
    EXPECT_TRUE(stuck.Heard().starts_with("0\n15\n15\n"));
}

// A flood of clients that connect and say nothing never costs the game more than a few
// descriptors, and the four channels still get in and hear every text.
TEST(LinkServer, IdleClientsAreBoundedAndTheChannelsStillJoin) {
    TempDir tmp;
    LinkServer server("", tmp.path.string());
    server.Admit(getpid()); // the test plays the channel programs
    std::vector<std::unique_ptr<Client>> idle, channels;
    auto flood = [&](int n) {
        for (int i = 0; i < n; ++i) idle.push_back(std::make_unique<Client>(server.SocketPath()));
    };
    for (int batch = 0; batch < 30; ++batch) {
        flood(5);
        if (batch == 20)
            for (int item = 1; item <= 4; ++item) {
                channels.push_back(std::make_unique<Client>(server.SocketPath()));
                channels.back()->Say(link::ItemName(item) + "\n");
            }
        flood(5);
        server.Service();
        EXPECT_LE(server.Subscribers(0), LinkServer::kMaxUnnamed);
    }
    for (int item = 1; item <= 4; ++item) server.SetItem(item, std::to_string(item + 10));
    for (int item = 1; item <= 4; ++item) {
        EXPECT_EQ(server.Subscribers(item), 1);
        EXPECT_EQ(channels[static_cast<size_t>(item - 1)]->Heard(),
                  "0\n" + std::to_string(item + 10) + "\n");
    }
    // One item cannot gather clients without bound either: the newest stay.
    for (int i = 0; i < 3 * LinkServer::kMaxPerItem; ++i) {
        channels.push_back(std::make_unique<Client>(server.SocketPath()));
        channels.back()->Say("ch2\n");
        server.Service();
    }
    EXPECT_EQ(server.Subscribers(2), LinkServer::kMaxPerItem);
    EXPECT_TRUE(channels[1]->Closed());
    EXPECT_FALSE(channels.back()->Closed());
}

// A game killed outright leaves its link folder; the next game of the same user clears such
// folders, and leaves alone a live game's, and anything it does not recognise as one.
TEST(LinkServer, FoldersLeftByKilledGamesAreRemovedAtStart) {
    TempDir tmp;
    auto leftFolder = [&](const std::string& name, bool socketFile, const char* other) {
        fs::path folder = tmp.path / name;
        fs::create_directory(folder);
        if (socketFile) {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            (folder / "link").string().copy(addr.sun_path, sizeof addr.sun_path - 1);
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            close(fd); // nobody listens any more
            // As old as a folder left by an earlier game.
            timespec old[2] = {{.tv_sec = 1, .tv_nsec = 0}, {.tv_sec = 1, .tv_nsec = 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, (folder / "link").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        }
        if (other) std::ofstream(folder / other) << "x";
        return folder;
    };
    fs::path stale = leftFolder("velnor-Ab3dE9", true, nullptr);
    fs::path withMore = leftFolder("velnor-Xy12z0", true, "notes.txt");
    fs::path otherName = leftFolder("velnor-data", true, nullptr);
    LinkServer live("", tmp.path.string());
    LinkServer next("", tmp.path.string());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(withMore / "notes.txt"));
    EXPECT_TRUE(fs::exists(withMore / "link"));
    EXPECT_TRUE(fs::exists(otherName / "link"));
    EXPECT_TRUE(fs::exists(live.SocketPath()));
}

// Only the channel programs the game started take a channel: a client of the same user that
// names ch1 again and again is closed as it comes, and the channel keeps its item.
TEST(LinkServer, OnlyTheProgramsTheGameStartedTakeAChannel) {
    TempDir tmp;
    LinkServer server("", tmp.path.string());
    pid_t started = 0;
    Client channel(server.SocketPath(), started);
    server.Admit(started);
    channel.Say("ch1\n");
    server.Service();
    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < 2 * LinkServer::kMaxPerItem; ++i) {
        strangers.push_back(std::make_unique<Client>(server.SocketPath()));
        strangers.back()->Say("ch1\n");
        server.Service();
    }
    server.SetItem(1, "15");
    EXPECT_EQ(channel.Heard(), "0\n15\n");
    EXPECT_EQ(server.Subscribers(1), 1);
    for (const auto& stranger : strangers) EXPECT_TRUE(stranger->Closed());
}

// Whoever may write in the runtime folder could put a link in place of the link folder: only
// a folder of the user's own that nobody else may write to holds it, else the one for
// temporaries does.
TEST(LinkServer, TheRuntimeFolderIsUsedOnlyWhenNobodyElseCanWriteToIt) {
    TempDir runtime, tmp;
    auto parentOfFolder = [&] {
        LinkServer server(runtime.path.string(), tmp.path.string());
        return fs::path(server.SocketPath()).parent_path().parent_path();
    };
    EXPECT_EQ(parentOfFolder(), runtime.path);
    ASSERT_EQ(chmod(runtime.path.c_str(), 0777), 0);
    EXPECT_EQ(parentOfFolder(), tmp.path) << "writable by all";
    ASSERT_EQ(chmod(runtime.path.c_str(), 0720), 0);
    EXPECT_EQ(parentOfFolder(), tmp.path) << "writable by the group";
    ASSERT_EQ(chmod(runtime.path.c_str(), 0700), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.path.c_str(), 4321, 4321), 0);
        EXPECT_EQ(parentOfFolder(), tmp.path) << "another user's";
    }
}

// The end removes the socket from the folder the game made, through the descriptor it keeps
// on it: with that folder renamed and a link to another folder put in its place, the other
// folder's own "link" stays.
TEST(LinkServer, TheEndRemovesTheSocketOfTheFolderItMadeWhateverTookItsName) {
    TempDir runtime, victim;
    std::ofstream(victim.path / "link") << "kept";
    fs::path folder, moved = runtime.path / "moved";
    {
        LinkServer server(runtime.path.string(), "/nonexistent");
        folder = fs::path(server.SocketPath()).parent_path();
        fs::rename(folder, moved);
        fs::create_directory_symlink(victim.path, folder);
    }
    EXPECT_TRUE(fs::exists(victim.path / "link"));
    EXPECT_TRUE(fs::is_symlink(folder)) << "what took the name is not removed";
    EXPECT_FALSE(fs::exists(moved / "link"));
}
