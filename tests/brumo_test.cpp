// The channel program as a real process: it follows its item of a real link and plays through
// SDL's disk audio driver, whose output file shows which waves really played.
#include "platform/process.h"
#include "sound/link_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

using namespace velnor;
namespace fs = std::filesystem;

namespace {

// Test waves hold one constant value each, so every frame in the output tells its source.
constexpr int16_t kChime = 1000, kShot = 2000, kTrap = 3000;
constexpr uint32_t kChimeFrames = 2000, kShotFrames = 3000;

template <class Done> bool Eventually(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A stereo 44.1 kHz 16-bit wave: the mixer's own format, so it plays sample for sample.
void WriteWave(const fs::path& path, int16_t value, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    Put(out, 36 + frames * 4, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, 44100, 4);
    Put(out, 44100 * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, frames * 4, 4);
    for (uint32_t i = 0; i < frames * 2; ++i) Put(out, static_cast<uint16_t>(value), 2);
}

// A sound folder with a copy of brumo (it plays from its own folder) and the test waves.
// Files that only a misread code could name are traps: they must never play.
struct SoundFolder {
    fs::path dir;
    SoundFolder() {
        std::string t = (fs::temp_directory_path() / "velnor-brumo-XXXXXX").string();
        dir = mkdtemp(t.data());
        fs::copy_file(VELNOR_BRUMO, dir / "brumo");
        WriteWave(dir / "se00.wav", kChime, kChimeFrames);
        WriteWave(dir / "se15.wav", kShot, kShotFrames);
        for (const char* trap : {"se7a.wav", "se9999.wav", "se 15.wav", "se-1.wav"})
            WriteWave(dir / trap, kTrap, 1000);
        fs::create_directory(dir / "se..");
        WriteWave(dir / "se.." / "x.wav", kTrap, 1000);
    }
    ~SoundFolder() { fs::remove_all(dir); }

    // Starts brumo for item, linked to server, playing into the file out.
    pid_t Start(ChildProcesses& children, LinkServer& server, const std::string& out,
                const std::string& item = "ch1") const {
        const pid_t pid =
            children.Start((dir / "brumo").string(), {item},
                           {"VELNOR_LINK=" + server.SocketPath(), "SDL_AUDIODRIVER=disk",
                            "SDL_DISKAUDIOFILE=" + (dir / out).string(), "SDL_DISKAUDIODELAY=1"});
        server.Admit(pid);
        return pid;
    }

    // Frames of the output whose left sample is value.
    size_t Count(const std::string& out, int16_t value) const {
        return CountBetween(out, value, value);
    }
    // Frames of the output whose left sample lies in low..high.
    size_t CountBetween(const std::string& out, int16_t low, int16_t high) const {
        std::ifstream in(dir / out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        size_t n = 0;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            int16_t left = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                static_cast<uint8_t>(bytes[i + 1]) << 8);
            n += left >= low && left <= high;
        }
        return n;
    }
};

bool Subscribed(LinkServer& server, int item, int count = 1) {
    return Eventually([&] {
        server.Service();
        return server.Subscribers(item) == count;
    });
}

// The exit status once the process has ended, or nothing if it runs on.
std::optional<int> ExitStatus(pid_t pid) {
    int status = 0;
    if (!Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

struct BrumoTest : ::testing::Test {
    SoundFolder folder;
    fs::path tmp = folder.dir / "run";
    ChildProcesses children;
    std::unique_ptr<LinkServer> server;

    void SetUp() override {
        fs::create_directory(tmp);
        server = std::make_unique<LinkServer>("", tmp.string());
        for (int i = 1; i <= 4; ++i) server->SetItem(i, "0");
    }
    void TearDown() override {
        for (pid_t pid : children.Running()) kill(pid, SIGKILL);
    }
};

} // namespace

TEST_F(BrumoTest, PlaysTheChimeAtStartAndEveryRequestEvenTheSameTwice) {
    pid_t pid = folder.Start(children, *server, "out.raw");
    ASSERT_TRUE(Subscribed(*server, 1));
    ASSERT_TRUE(Eventually([&] { return folder.Count("out.raw", kChime) >= kChimeFrames; }));
    for (size_t plays = 1; plays <= 2; ++plays) {
        server->SetItem(1, "15");
        server->SetItem(1, "");
        ASSERT_TRUE(
            Eventually([&] { return folder.Count("out.raw", kShot) >= plays * kShotFrames; }));
    }
    server->SetItem(1, "END");
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_EQ(folder.Count("out.raw", kShot), 2 * kShotFrames);
    // At start, and once more for the item's current "0" (which may cut the first short).
    EXPECT_LE(folder.Count("out.raw", kChime), 2 * kChimeFrames);
}

TEST_F(BrumoTest, EndStopsAtOnceAndWhatFollowsIsNeverPlayed) {
    pid_t pid = folder.Start(children, *server, "out.raw");
    ASSERT_TRUE(Subscribed(*server, 1));
    server->SetItem(1, "END");
    server->SetItem(1, "15");
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_EQ(folder.Count("out.raw", kShot), 0u);
}

// What a broken game could send: the test plays the game's end of the link byte by byte.
TEST_F(BrumoTest, TextsThatAreNotCodesPlayNothingTouchNoFileAndTheChannelLivesOn) {
    const std::string path = (tmp / "raw").string();
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    pid_t pid = children.Start((folder.dir / "brumo").string(), {"ch1"},
                               {"VELNOR_LINK=" + path, "SDL_AUDIODRIVER=disk",
                                "SDL_DISKAUDIOFILE=" + (folder.dir / "out.raw").string(),
                                "SDL_DISKAUDIODELAY=1"});
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 10000), 1) << "brumo never connected";
    int game = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    const std::string bad =
        "../x\n7a\n9999\n 15\n-1\n\xef\xbc\x91\n" + std::string(1 << 20, '1') + "\n15\n";
    ASSERT_EQ(send(game, bad.data(), bad.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bad.size()));
    ASSERT_TRUE(Eventually([&] { return folder.Count("out.raw", kShot) >= kShotFrames; }));
    EXPECT_TRUE(Running(pid));
    EXPECT_EQ(folder.Count("out.raw", kShot), kShotFrames);
    EXPECT_EQ(folder.Count("out.raw", kTrap), 0u);
    close(game);
    close(listener);
    EXPECT_EQ(ExitStatus(pid), 0);
}

TEST_F(BrumoTest, EndsByItselfWhenTheGameGoes) {
    pid_t pid = folder.Start(children, *server, "out.raw");
    ASSERT_TRUE(Subscribed(*server, 1));
    server.reset();
    EXPECT_EQ(ExitStatus(pid), 0);
}

TEST_F(BrumoTest, TwoGamesKeepTheirOwnChannels) {
    fs::path otherTmp = folder.dir / "other";
    fs::create_directory(otherTmp);
    LinkServer other("", otherTmp.string());
    folder.Start(children, *server, "a.raw");
    folder.Start(children, other, "b.raw");
    ASSERT_TRUE(Subscribed(*server, 1));
    ASSERT_TRUE(Subscribed(other, 1));
    server->SetItem(1, "15");
    ASSERT_TRUE(Eventually([&] { return folder.Count("a.raw", kShot) >= kShotFrames; }));
    EXPECT_EQ(folder.Count("b.raw", kShot), 0u);
    other.SetItem(1, "15");
    ASSERT_TRUE(Eventually([&] { return folder.Count("b.raw", kShot) >= kShotFrames; }));
    EXPECT_EQ(folder.Count("a.raw", kShot), kShotFrames);
}

// The effects' volume reaches every channel, also those that link after it was set; a text
// that only looks like a volume changes nothing; full volume plays the wave as it is.
TEST_F(BrumoTest, AVolumeReachesAllFourChannelsAndForeignTextsAreIgnored) {
    server->SetSharedText(link::VolumeText(70));
    for (int item = 1; item <= 4; ++item)
        folder.Start(children, *server, "out" + std::to_string(item) + ".raw",
                     link::ItemName(item));
    for (int item = 1; item <= 4; ++item) ASSERT_TRUE(Subscribed(*server, item));
    // The shot at 70 % lies between the chime's value and its own.
    auto quieter = [&](int item) {
        return folder.CountBetween("out" + std::to_string(item) + ".raw", kChime + 1, kShot - 1);
    };
    for (int item = 1; item <= 4; ++item) {
        server->SetItem(item, "15");
        server->SetItem(item, "");
        ASSERT_TRUE(Eventually([&] { return quieter(item) >= kShotFrames; })) << item;
    }
    for (const char* foreign :
         {"VOLUME 7O", "volume 100", "VOLUME 101", "VOLUME  100", "VOLUME 100 ", "VOLUME", "100%"})
        server->SetItem(1, foreign);
    server->SetItem(1, "15");
    server->SetItem(1, "");
    ASSERT_TRUE(Eventually([&] { return quieter(1) >= 2 * kShotFrames; }));
    server->SetSharedText(link::VolumeText(100));
    server->SetItem(1, "15");
    server->SetItem(1, "");
    ASSERT_TRUE(Eventually([&] { return folder.Count("out1.raw", kShot) >= kShotFrames; }));
    server->SetItem(1, "END");
    for (int item = 1; item <= 4; ++item)
        EXPECT_EQ(folder.Count("out" + std::to_string(item) + ".raw", kShot),
                  item == 1 ? kShotFrames : 0u)
            << item;
}

TEST_F(BrumoTest, WithoutASoundDeviceItWarnsOnceAndStillFollowsTheLink) {
    const fs::path err = folder.dir / "err.txt";
    pid_t pid = children.Start(
        "/bin/sh",
        {"-c", "exec \"$0\" ch2 2>\"$1\"", (folder.dir / "brumo").string(), err.string()},
        {"VELNOR_LINK=" + server->SocketPath(), "SDL_AUDIODRIVER=none"});
    server->Admit(pid);
    ASSERT_TRUE(Subscribed(*server, 2));
    server->SetItem(2, "15");
    server->SetItem(2, "END");
    EXPECT_EQ(ExitStatus(pid), 0);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("brumo ch2: no sound device"), std::string::npos) << lines[0];
}

// A quiet channel closes its sound device, whose thread would wake for every buffer of
// silence, and opens it again at the next code.
TEST_F(BrumoTest, ClosesTheDeviceWhileQuietAndOpensItAtTheNextCode) {
    pid_t pid = children.Start((folder.dir / "brumo").string(), {"ch1"},
                               {"VELNOR_LINK=" + server->SocketPath(), "SDL_AUDIODRIVER=dummy"});
    server->Admit(pid);
    ASSERT_TRUE(Subscribed(*server, 1));
    auto threads = [pid] {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
            n += entry.is_directory();
        return n;
    };
    ASSERT_TRUE(Eventually([&] { return threads() == 1; })) << "the device stays open";
    server->SetItem(1, "15");
    ASSERT_TRUE(Eventually([&] { return threads() > 1; })) << "the code opened no device";
    ASSERT_TRUE(Eventually([&] { return threads() == 1; })) << "the device stays open";
    server->SetItem(1, "END");
    EXPECT_EQ(ExitStatus(pid), 0);
}

// Started by hand it says in one line why it ends, with a status for scripts; started by a
// game that has gone already (its link socket removed as it failed to start), it ends
// without a word.
TEST(Brumo, WithoutAGameToLinkToItSaysSoAndEnds) {
    const std::string brumo = VELNOR_BRUMO;
    const struct {
        std::string command;
        int expected;
        long lines;
    } cases[] = {
        {"env -u VELNOR_LINK " + brumo + " ch1", 1, 1},
        {"VELNOR_LINK=/nonexistent/link " + brumo + " ch1", 1, 0},
        {"VELNOR_LINK=/nonexistent/link " + brumo + " ch5", 2, 1},
        {"VELNOR_LINK=/nonexistent/link " + brumo, 2, 1},
        // A path too long for a socket, holding an escape and a line end: one line, escaped.
        {"VELNOR_LINK=\"$(printf '/tmp/\\033[31m\\n%0200d' 0)\" " + brumo + " ch1", 1, 1},
    };
    for (const auto& [command, expected, lines] : cases) {
        FILE* p = popen((command + " 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        int status = pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), expected) << command;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), lines) << command << ": " << out;
        EXPECT_EQ(out.find('\x1B'), std::string::npos) << command << ": " << out;
    }
}
