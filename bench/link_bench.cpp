// What a sound request costs the game: a code and the empty text to a subscribed channel
// program, and the per-pass look for new clients with four channels linked.
#include "bench_game.h"
#include "sound/link_server.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velnor;

namespace {

// Four channel programs that read everything the game sends, as brumo does.
struct LinkedChannels {
    LinkServer server{"", std::filesystem::temp_directory_path().string()};
    std::vector<int> fds;
    std::vector<std::thread> readers;
    std::atomic<size_t> heard{0}; // bytes the channel programs have read

    LinkedChannels() {
        server.Admit(getpid()); // the readers play the channel programs
        for (int item = 1; item <= 4; ++item) {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            server.SocketPath().copy(addr.sun_path, sizeof addr.sun_path - 1);
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            const std::string name = "ch" + std::to_string(item) + "\n";
            send(fd, name.data(), name.size(), MSG_NOSIGNAL);
            fds.push_back(fd);
            readers.emplace_back([this, fd] {
                char buf[4096];
                ssize_t n;
                while ((n = read(fd, buf, sizeof buf)) > 0) heard += static_cast<size_t>(n);
            });
        }
        while (server.Subscribers(4) == 0) server.Service();
        while (heard < 8) std::this_thread::yield(); // the four "0" texts
    }
    ~LinkedChannels() {
        for (int fd : fds) shutdown(fd, SHUT_RDWR);
        for (std::thread& t : readers) t.join();
        for (int fd : fds) close(fd);
    }
};

// One SendSound: "15" and "" to channel 1, two non-blocking writes. A real game sends a few a
// frame; here the channel program gets a moment to catch up every 32 requests, off the clock,
// so that it is never dropped for falling behind.
void BM_SendSound(benchmark::State& state) {
    LinkedChannels channels;
    size_t sent = channels.heard, requests = 0;
    for (auto _ : state) {
        channels.server.SetItem(1, "15");
        channels.server.SetItem(1, "");
        sent += 4;
        if (++requests % 32 == 0) {
            state.PauseTiming();
            while (channels.heard < sent) std::this_thread::yield();
            state.ResumeTiming();
        }
    }
    if (channels.server.Subscribers(1) != 1) state.SkipWithError("the channel was dropped");
    velnor::bench::ReportFrameShare(state, 1);
}
BENCHMARK(BM_SendSound);

void BM_ServiceIdleLink(benchmark::State& state) {
    LinkedChannels channels;
    for (auto _ : state) channels.server.Service();
    velnor::bench::ReportFrameShare(state, 1);
}
BENCHMARK(BM_ServiceIdleLink);

} // namespace
