// brumo: the sound channel program. The game starts one copy per channel; each plays the
// effects its item of the game's link asks for, one at a time, from its own folder (installed,
// from the matching folder of the data tree), into the voice that the game hands it over the
// link and mixes into its own stream.
#include "channel_voice.h"
#include "common/data_folder.h"
#include "common/link_protocol.h"
#include "common/shared_voice.h"
#include "common/sound_catalogue.h"
#include "link_client.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using namespace velnor;

// The folder of brumo's waves, with a trailing slash: its own folder in a build.
std::string WaveFolder() {
    char* base = SDL_GetBasePath();
    std::string folder = base ? base : "./";
    SDL_free(base);
    return DataFolderFor(folder, link::WaveFileName(sound::kChime.Code()));
}

// Reads what the game says into buf; the voice it hands over comes with its first word. Zero
// or less once the game has closed the link (it ended or died).
ssize_t ReadGame(int fd, char* buf, size_t size, int& voice) {
    for (;;) {
        const ssize_t n = brumo::Receive(fd, buf, size, voice);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Follows the item until "END" or until the game closes the link.
void Follow(int fd, const std::string& who) {
    char buf[4096];
    int passed = -1;
    ssize_t n = ReadGame(fd, buf, sizeof buf, passed);
    if (n <= 0) return;
    std::string why;
    brumo::ChannelVoice voice(who, passed >= 0 ? SharedVoice::Map(passed, why) : SharedVoice(),
                              why);
    link::ChannelReader reader(WaveFolder());
    voice.Play(reader.WavePath(sound::kChime.Code()));
    for (;;) {
        const bool running = reader.Feed(
            std::string_view(buf, static_cast<size_t>(n)),
            [&](const std::string& path) { voice.Play(path); },
            [&](int percent) { voice.SetVolume(percent); });
        if (!running) return;
        n = ReadGame(fd, buf, sizeof buf, passed);
        if (n <= 0) return;
        // The voice comes once; one more would be a stray.
        if (passed >= 0) close(passed);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || link::ItemNumber(argv[1]) == 0) {
        std::cerr << "usage: brumo ch1|ch2|ch3|ch4 (the game starts it by itself)\n";
        return 2;
    }
    const std::string item = argv[1];
    const char* socketPath = std::getenv(link::kSocketVariable);
    if (!socketPath || !*socketPath) {
        std::cerr << "brumo " + item + ": no game to link to (velnor starts brumo by itself)\n";
        return 1;
    }
    std::string why;
    int fd = brumo::ConnectToGame(socketPath, item, why);
    if (fd < 0) {
        // A game that is gone already needs no word from its channels.
        if (!why.empty()) std::cerr << "brumo " + item + ": no game to link to: " + why + '\n';
        return 1;
    }
    Follow(fd, "brumo " + item);
    close(fd);
    return 0;
}
