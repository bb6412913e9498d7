// The fuzz targets' stage: a fresh game on blank sheets and maps of the shipped sizes, with
// the given script as stage 1, played for some passes with wandering input. A script may only
// end the run with a GameError; anything else escapes to the fuzzer as a finding.
#pragma once

#include "common/errors.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "game/startup.h"
#include "platform/data_files.h"
#include "platform/font_path.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velnor {

// What every run starts from: blank sheets, the maps at their shipped sizes, the shipped
// scripts (screens lead to the title and selection stages, replays to stage 1), and the
// game's font.
struct FuzzStart {
    std::unique_ptr<Font> font = LoadFont(FindGameFont());
    Surface chip{1280, 1024, kBlack}, msk{1280, 1024, kWhite};
    std::map<int, std::shared_ptr<const PackedPicture>> maps{
        {0, std::make_shared<const PackedPicture>(Surface(320, 240, 0x102030))},
        {1, std::make_shared<const PackedPicture>(Surface(320, 4000, 0x203040))},
        {99, std::make_shared<const PackedPicture>(Surface(320, 720, 0x304050))}};
    std::map<int, StageScript> scripts{
        {0, {"stage00.txt", ReadFile(VELNOR_SOURCE_DATA "/stage00.txt", kStageScriptFile)}},
        {1, {"stage01.txt", ReadFile(VELNOR_SOURCE_DATA "/stage01.txt", kStageScriptFile)}},
        {99, {"stage99.txt", ReadFile(VELNOR_SOURCE_DATA "/stage99.txt", kStageScriptFile)}}};
};

// A fresh game on the fuzz start with quiet headless services, not yet loaded.
struct FuzzGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices services{g};

    FuzzGame() {
        static const FuzzStart start;
        services.soundSink = [](const std::string&) {};
        g.services = &services;
        g.assets.chip = start.chip;
        g.assets.msk = start.msk;
        g.assets.stageMap = [](int stage) { return start.maps.at(stage); };
        g.assets.scripts = start.scripts;
        g.assets.canvas.font = start.font.get();
    }
};

// Options pick the launch choices (bits 0..4) and seed the input.
inline void PlayStage(uint8_t options, std::string script, int passes) {
    FuzzGame run;
    Game& g = run.g;
    g.assets.scripts[1] = {"fuzz.txt", std::move(script)};
    LoadGame(g, {.GameScreenSize = 1 + (options & 1),
                 .FrameSkip = 1 + ((options >> 1) & 1),
                 .NoEffectPictures = (options & 4) != 0,
                 .NoRealtimeEffects = (options & 8) != 0,
                 .SimpleMultiplier = (options & 16) != 0});
    uint32_t state = options;
    for (int i = 0; i < passes; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t v = state >> 8;
        run.services.inputs.push_back({static_cast<int16_t>(static_cast<int>(v % 3) - 1),
                                       static_cast<int16_t>(static_cast<int>(v / 3 % 3) - 1),
                                       static_cast<int32_t>(v / 9 % 16)});
    }
    g.play.StageId = "1";
    try {
        if (ActivateMainLoop(g) == PassResult::GoOn)
            for (int i = 0; i < passes; ++i)
                if (RunPass(g) == PassResult::Ended) break;
    } catch (const GameError&) {
    }
}

} // namespace velnor
