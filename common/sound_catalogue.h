// Every sound effect of the game by name: who plays it, its code, its wave and what it is for.
// The game, the channel program, the sound generator and the build all read this one table.
#pragma once

#include <string_view>

namespace velnor::sound {

// A channel program's item 1..4, or the game's own voice.
inline constexpr int kOwnVoice = 0;

struct Effect {
    int channel;               // the item whose channel plays it, or kOwnVoice
    std::string_view code;     // the code the channel is sent, one to three digits
    std::string_view wavePath; // its wave under the program folder: "brumo/se" + code + ".wav"
    std::string_view what;     // what it sounds for in the game
    bool loops;                // repeats seamlessly for as long as it is wanted

    // The wave's file name in the sound folder.
    constexpr std::string_view File() const {
        return wavePath.substr(wavePath.rfind('/') + 1);
    }
    constexpr int Code() const {
        int n = 0;
        for (char c : code) n = n * 10 + (c - '0');
        return n;
    }
};

// Played by each channel program as it starts and for "0", and by the game as it closes.
inline constexpr Effect kChime{kOwnVoice, "0", "brumo/se00.wav", "start and closing chime", false};
inline constexpr Effect kSmallKill{1, "1", "brumo/se01.wav", "small enemy destroyed", false};
inline constexpr Effect kVolley{kOwnVoice, "3", "brumo/se03.wav", "ship's volley", false};
inline constexpr Effect kArrow{kOwnVoice, "5", "brumo/se05.wav", "arrow of the arrow charge",
                               false};
inline constexpr Effect kShieldHolds{2, "6", "brumo/se06.wav", "ship hit, shield holding", false};
inline constexpr Effect kShieldLow{2, "7", "brumo/se07.wav", "ship hit, shield low", false};
inline constexpr Effect kLargeKill{3, "8", "brumo/se08.wav", "large enemy destroyed", false};
inline constexpr Effect kHitCrunch{3, "9", "brumo/se09.wav", "crunch of a hit on the ship",
                                   false};
inline constexpr Effect kMediumKill{1, "10", "brumo/se10.wav", "medium enemy destroyed", false};
inline constexpr Effect kShipDestroyed{3, "11", "brumo/se11.wav", "ship destroyed", false};
inline constexpr Effect kShipFallsApart{kOwnVoice, "12", "brumo/se12.wav", "ship falls apart",
                                        false};
inline constexpr Effect kEnemyShot{4, "15", "brumo/se15.wav", "enemy fires", false};
inline constexpr Effect kShotHit{2, "16", "brumo/se16.wav", "strong shot hits, target holds",
                                 false};
inline constexpr Effect kMediumKillSparks{1, "17", "brumo/se17.wav",
                                          "medium enemy destroyed, sparks", false};
inline constexpr Effect kMediumKillRing{1, "18", "brumo/se18.wav",
                                        "medium enemy destroyed, ringing", false};
inline constexpr Effect kChargeStart{2, "19", "brumo/se19.wav", "sword charge starts", false};
inline constexpr Effect kChargeHeld{kOwnVoice, "20", "brumo/se20.wav", "sword charge held", true};
inline constexpr Effect kChargeRelease{kOwnVoice, "21", "brumo/se21.wav", "sword charge let go",
                                       false};

// Every effect, in the order of their codes.
inline constexpr const Effect* kEffects[] = {
    &kChime,       &kSmallKill,      &kVolley,        &kArrow,           &kShieldHolds,
    &kShieldLow,   &kLargeKill,      &kHitCrunch,     &kMediumKill,      &kShipDestroyed,
    &kShipFallsApart, &kEnemyShot,   &kShotHit,       &kMediumKillSparks, &kMediumKillRing,
    &kChargeStart, &kChargeHeld,     &kChargeRelease};

} // namespace velnor::sound
