// Sound requests of the game: channel codes, direct waves and stage music.
#include "sound_requests.h"

#include "numbers.h"

namespace velnor {

void SendSound(Game& g, const sound::Effect& effect) {
    g.services->SetChannelText(effect.channel, effect.code);
    g.services->SetChannelText(effect.channel, "");
}

void PlayWave(Game& g, const sound::Effect& effect) {
    if (!g.play.effectsOff) g.services->PlayWave(effect.wavePath, effect.loops);
}

void PlayMusic(Game& g) {
    if (g.Choices().NoBGM) {
        g.services->DisableMusic();
        return;
    }
    g.services->PlayMusic("brumo/bgm" + FormatDigits(Val(g.play.StageId), 2));
}

} // namespace velnor
