// Sound requests of the game: channel codes, direct waves and stage music.
#include "sound_requests.h"

#include "numbers.h"

namespace velnor {

void SendSound(Game& g, int channel, std::string_view code) {
    g.services->SetChannelText(channel, code);
    g.services->SetChannelText(channel, "");
}

void PlayWave(Game& g, std::string_view file, bool loop) {
    if (!g.NoSE) g.services->PlayWave(file, loop);
}

void PlayMusic(Game& g) {
    if (g.NoBGM) {
        g.services->DisableMusic();
        return;
    }
    g.services->PlayMusic("brumo/bgm" + FormatDigits(Val(g.StageId), 2));
}

} // namespace velnor
