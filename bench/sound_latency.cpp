// The time from the game's sound request to its first sound at the sound server: the sink's
// monitor is recorded (parec, with the smallest latency it offers) while a channel's effect and
// a direct wave are asked for, each after a quiet spell of the given length. Runs against the
// sound server of the environment; bench/window.sh starts one of its own and runs this.
// Usage: velnor-sound-latency <program folder> [quiet seconds...]
#include "sound/game_sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace velnor;
using Clock = std::chrono::steady_clock;

namespace {

// Notes when the first sound arrives at the monitor after Arm.
class Monitor {
  public:
    Monitor()
        : pipe_(popen("parec -d null.monitor --raw --format=s16le --rate=44100 "
                      "--channels=2 --latency-msec=1",
                      "r")) {
        if (!pipe_) return;
        thread_ = std::thread([this] { Read(); });
    }
    ~Monitor() {
        stop_ = true;
        if (thread_.joinable()) thread_.detach(); // parec ends with the program
    }
    void Arm() {
        heard_ = false;
        armed_ = true;
    }
    bool Heard() const { return heard_; }
    Clock::time_point When() const { return when_; }

  private:
    void Read() {
        int16_t samples[2 * 32];
        while (!stop_) {
            const size_t n = fread(samples, sizeof samples[0], std::size(samples), pipe_);
            if (n == 0) return;
            const auto now = Clock::now();
            if (armed_ && std::any_of(samples, samples + n, [](int16_t s) { return s != 0; })) {
                when_ = now;
                armed_ = false;
                heard_ = true;
            }
        }
    }
    FILE* pipe_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, armed_{false}, heard_{false};
    Clock::time_point when_;
};

// Services the game's sound as its passes would, for a while.
void Pass(GameSound& sound, std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        sound.Service();
        std::this_thread::sleep_for(std::chrono::microseconds(16393));
    }
}

template <class Ask> double Latency(GameSound& sound, Monitor& monitor, double quiet, Ask ask) {
    Pass(sound, std::chrono::milliseconds(static_cast<int>(quiet * 1000)));
    monitor.Arm();
    const auto asked = Clock::now();
    ask();
    while (!monitor.Heard() && Clock::now() - asked < std::chrono::seconds(2)) {
        sound.Service();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!monitor.Heard()) return -1;
    return std::chrono::duration<double, std::milli>(monitor.When() - asked).count();
}

void Report(const std::string& what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %6.1f ms (%.1f to %.1f, %zu times)\n", what.c_str(),
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velnor-sound-latency <program folder> [quiet seconds...]\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<double> quiets;
    for (int i = 2; i < argc; ++i) quiets.push_back(std::atof(argv[i]));
    if (quiets.empty()) quiets = {0.4, 1.5};
    const auto run = std::filesystem::temp_directory_path();
    GameSound sound(folder, "", run.string(), folder + "/brumo/brumo");
    for (int channel = 1; channel <= 4; ++channel) sound.StartChannelProgram(channel);
    for (int channel = 1; channel <= 4; ++channel) sound.SetChannelText(channel, "0");
    Monitor monitor;
    Pass(sound, std::chrono::seconds(2)); // linked, and the chimes over
    constexpr int kTimes = 15;
    for (double quiet : quiets) {
        std::vector<double> channel, direct;
        for (int i = 0; i < kTimes; ++i) {
            channel.push_back(Latency(sound, monitor, quiet, [&] {
                sound.SetChannelText(1, "1");
                sound.SetChannelText(1, "");
            }));
            direct.push_back(
                Latency(sound, monitor, quiet, [&] { sound.PlayWave("brumo/se01.wav", false); }));
        }
        char after[64];
        std::snprintf(after, sizeof after, " after %.1f s quiet", quiet);
        Report(std::string("effect on a channel") + after, channel);
        Report(std::string("the game's own wave") + after, direct);
    }
    for (int channel = 1; channel <= 4; ++channel) sound.SetChannelText(channel, "END");
    return 0;
}
