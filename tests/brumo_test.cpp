// The channel program as a real process: it follows its item of a real link and writes its
// waves into the voice the link hands it, which the test plays as the game's mixer would, so that
// what it hears shows which waves really played, and how loud.
#include "common/shared_voice.h"
#include "platform/process.h"
#include "sound/link_server.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// Test waves hold one constant value each, so every frame heard tells its source.
constexpr int16_t kChime = 1000, kShot = 2000, kTrap = 3000;
constexpr uint32_t kChimeFrames = 2000, kShotFrames = 3000;

// The game's mixer in small: pulls the voice's frames a buffer at a time, as the game's stream
// does, and keeps the left sample of every frame.
struct Ear {
    SharedVoice voice;
    std::vector<int16_t> heard;
    Ear() {
        std::string why;
        voice = SharedVoice::Create(why);
        EXPECT_TRUE(voice.IsValid()) << why;
    }
    void Listen() {
        std::array<int16_t, 2 * 512> buffer{};
        voice.MixInto(buffer.data(), 512);
        for (size_t i = 0; i < buffer.size(); i += 2) heard.push_back(buffer[i]);
    }
    size_t Count(int16_t value) const { return CountBetween(value, value); }
    size_t CountBetween(int16_t low, int16_t high) const {
        return static_cast<size_t>(std::count_if(heard.begin(), heard.end(),
                                                 [&](int16_t v) { return v >= low && v <= high; }));
    }
};

template <class Done> bool Eventually(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Listens until done() holds.
template <class Done> bool Hears(Ear& ear, Done done) {
    return Eventually([&] {
        ear.Listen();
        return done();
    });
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

    // Starts brumo for item, linked to server.
    pid_t Start(ChildProcesses& children, LinkServer& server,
                const std::string& item = "ch1") const {
        const pid_t pid = children.Start((dir / "brumo").string(), {item},
                                         {"VELNOR_LINK=" + server.SocketPath()});
        server.Admit(pid);
        return pid;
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
    std::array<Ear, 5> ears; // [1..4], one a channel

    void SetUp() override {
        fs::create_directory(tmp);
        server = std::make_unique<LinkServer>("", tmp.string());
        for (int i = 1; i <= 4; ++i) {
            server->SetItem(i, "0");
            server->SetItemDescriptor(i, ears[i].voice.Fd());
        }
    }
    void TearDown() override {
        for (pid_t pid : children.Running()) kill(pid, SIGKILL);
    }
};

} // namespace

TEST_F(BrumoTest, PlaysTheChimeAtStartAndEveryRequestEvenTheSameTwice) {
    Ear& ear = ears[1];
    pid_t pid = folder.Start(children, *server);
    ASSERT_TRUE(Subscribed(*server, 1));
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kChime) >= kChimeFrames; }));
    for (size_t plays = 1; plays <= 2; ++plays) {
        server->SetItem(1, "15");
        server->SetItem(1, "");
        ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShot) >= plays * kShotFrames; }));
    }
    server->SetItem(1, "END");
    EXPECT_EQ(ExitStatus(pid), 0);
    for (int i = 0; i < 10; ++i) ear.Listen();
    EXPECT_EQ(ear.Count(kShot), 2 * kShotFrames);
    // At start, and once more for the item's current "0" (which may cut the first short).
    EXPECT_LE(ear.Count(kChime), 2 * kChimeFrames);
}

// A new wave cuts off the one playing on its channel, at the mixer's next buffer.
TEST_F(BrumoTest, ANewWaveCutsOffTheOneBefore) {
    Ear& ear = ears[1];
    folder.Start(children, *server);
    ASSERT_TRUE(Subscribed(*server, 1));
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kChime) >= kChimeFrames; }));
    server->SetItem(1, "15");
    server->SetItem(1, "");
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShot) > 0; }));
    server->SetItem(1, "0");
    server->SetItem(1, "");
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kChime) >= 2 * kChimeFrames; }));
    const size_t shot = ear.Count(kShot);
    EXPECT_LT(shot, kShotFrames);
    for (int i = 0; i < 10; ++i) ear.Listen();
    EXPECT_EQ(ear.Count(kShot), shot);
}

TEST_F(BrumoTest, EndStopsAtOnceAndWhatFollowsIsNeverPlayed) {
    pid_t pid = folder.Start(children, *server);
    ASSERT_TRUE(Subscribed(*server, 1));
    server->SetItem(1, "END");
    server->SetItem(1, "15");
    EXPECT_EQ(ExitStatus(pid), 0);
    for (int i = 0; i < 20; ++i) ears[1].Listen();
    EXPECT_EQ(ears[1].Count(kShot), 0u);
}

// What a broken game could send: the test plays the game's end of the link byte by byte.
TEST_F(BrumoTest, TextsThatAreNotCodesPlayNothingTouchNoFileAndTheChannelLivesOn) {
    Ear& ear = ears[1];
    const std::string path = (tmp / "raw").string();
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    pid_t pid = children.Start((folder.dir / "brumo").string(), {"ch1"}, {"VELNOR_LINK=" + path});
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 10000), 1) << "brumo never connected";
    int game = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_EQ(SendWithDescriptor(game, "../x\n", ear.voice.Fd(), MSG_NOSIGNAL), 5);
    // A second descriptor is a stray: closed, and the voice stays the first.
    Ear stray;
    ASSERT_EQ(SendWithDescriptor(game, "7a\n", stray.voice.Fd(), MSG_NOSIGNAL), 3);
    const std::string bad = "9999\n 15\n-1\n\xef\xbc\x91\n" + std::string(1 << 20, '1') + "\n15\n";
    ASSERT_EQ(send(game, bad.data(), bad.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bad.size()));
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShot) >= kShotFrames; }));
    EXPECT_TRUE(Running(pid));
    EXPECT_EQ(ear.Count(kShot), kShotFrames);
    EXPECT_EQ(ear.Count(kTrap), 0u);
    for (int i = 0; i < 20; ++i) stray.Listen();
    EXPECT_EQ(stray.CountBetween(1, 32767), 0u);
    close(game);
    close(listener);
    EXPECT_EQ(ExitStatus(pid), 0);
}

TEST_F(BrumoTest, EndsByItselfWhenTheGameGoes) {
    pid_t pid = folder.Start(children, *server);
    ASSERT_TRUE(Subscribed(*server, 1));
    server.reset();
    EXPECT_EQ(ExitStatus(pid), 0);
}

TEST_F(BrumoTest, TwoGamesKeepTheirOwnChannels) {
    fs::path otherTmp = folder.dir / "other";
    fs::create_directory(otherTmp);
    LinkServer other("", otherTmp.string());
    Ear otherEar;
    other.SetItemDescriptor(1, otherEar.voice.Fd());
    folder.Start(children, *server);
    folder.Start(children, other);
    ASSERT_TRUE(Subscribed(*server, 1));
    ASSERT_TRUE(Subscribed(other, 1));
    server->SetItem(1, "15");
    ASSERT_TRUE(Hears(ears[1], [&] { return ears[1].Count(kShot) >= kShotFrames; }));
    for (int i = 0; i < 20; ++i) otherEar.Listen();
    EXPECT_EQ(otherEar.Count(kShot), 0u);
    other.SetItem(1, "15");
    ASSERT_TRUE(Hears(otherEar, [&] { return otherEar.Count(kShot) >= kShotFrames; }));
    for (int i = 0; i < 20; ++i) ears[1].Listen();
    EXPECT_EQ(ears[1].Count(kShot), kShotFrames);
}

// The shot at 70 % of full volume, as the game's mixer scales it.
constexpr int16_t kShotAt70 =
    kShot * (70 * SharedVoice::kFullVolume / 100) / SharedVoice::kFullVolume;

// The effects' volume reaches every channel, also those that link after it was set; a text
// that only looks like a volume changes nothing; full volume plays the wave as it is.
TEST_F(BrumoTest, AVolumeReachesAllFourChannelsAndForeignTextsAreIgnored) {
    server->SetSharedText(link::VolumeText(70));
    for (int item = 1; item <= 4; ++item) folder.Start(children, *server, link::ItemName(item));
    for (int item = 1; item <= 4; ++item) ASSERT_TRUE(Subscribed(*server, item));
    for (int item = 1; item <= 4; ++item) {
        server->SetItem(item, "15");
        server->SetItem(item, "");
        Ear& ear = ears[item];
        ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShotAt70) >= kShotFrames; })) << item;
    }
    for (const char* foreign :
         {"VOLUME 7O", "volume 100", "VOLUME 101", "VOLUME  100", "VOLUME 100 ", "VOLUME", "100%"})
        server->SetItem(1, foreign);
    server->SetItem(1, "15");
    server->SetItem(1, "");
    Ear& ear = ears[1];
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShotAt70) >= 2 * kShotFrames; }));
    server->SetSharedText(link::VolumeText(100));
    server->SetItem(1, "15");
    server->SetItem(1, "");
    ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShot) >= kShotFrames; }));
    server->SetItem(1, "END");
    for (int item = 1; item <= 4; ++item) {
        for (int i = 0; i < 10; ++i) ears[item].Listen();
        EXPECT_EQ(ears[item].Count(kShot), item == 1 ? kShotFrames : 0u) << item;
    }
}

// The volume keys' setting holds through any quiet spell: a quiet second once brought the
// effects back at full volume.
TEST_F(BrumoTest, TheVolumeHoldsAfterAQuietSpell) {
    Ear& ear = ears[1];
    server->SetSharedText(link::VolumeText(70));
    folder.Start(children, *server);
    ASSERT_TRUE(Subscribed(*server, 1));
    for (size_t plays = 1; plays <= 2; ++plays) {
        server->SetItem(1, "15");
        server->SetItem(1, "");
        ASSERT_TRUE(Hears(ear, [&] { return ear.Count(kShotAt70) >= plays * kShotFrames; }));
        // A second and a half of nothing, heard as the game would hear it.
        for (int i = 0; i < 150; ++i) {
            ear.Listen();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(ear.Count(kShot), 0u);
}

// Without a voice from the game (it has no sound device) the channel says so in one line and
// follows the link all the same.
TEST_F(BrumoTest, WithoutAVoiceItWarnsOnceAndStillFollowsTheLink) {
    const fs::path err = folder.dir / "err.txt";
    server->SetItemDescriptor(2, -1);
    pid_t pid = children.Start(
        "/bin/sh",
        {"-c", "exec \"$0\" ch2 2>\"$1\"", (folder.dir / "brumo").string(), err.string()},
        {"VELNOR_LINK=" + server->SocketPath()});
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
