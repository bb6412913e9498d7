// The one Game object that carries all state, and the Services the core asks of a frontend.
#pragma once

#include "entity.h"
#include "pixels/canvas.h"
#include "pixels/packed_picture.h"
#include "pixels/surface.h"
#include "pixels/tiled_sheet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// One row of the animation table.
struct AnimDef {
    int32_t delay = 0;
    int32_t frames = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t srcX = 0;
    int32_t srcY = 0;
};
constexpr int kAnimRows = 101; // rows 0..100

// An animation row's cells copied off the work sheets, frame after frame, of each row of a cell
// only its span (PackCell), and the span and start of every row.
struct SpriteCells {
    std::vector<uint32_t> pixels;
    std::vector<PackedRow> rows;
};

// A stage script as shipped: its file name (for messages) and its CR LF text.
struct StageScript {
    std::string name;
    std::string text;
};

// The player's input for one pass: all the core ever sees of the player.
struct InputRecord {
    int16_t x = 0;       // −1 left, 0, +1 right
    int16_t y = 0;       // −1 up, 0, +1 down
    int32_t buttons = 0; // button 1 = 1 … button 4 = 8
    bool operator==(const InputRecord&) const = default;
};

// Choices of the selection screen.
struct Loadout {
    int32_t combatType = 0; // 2 destruction, anything else annihilation
    int32_t weapon = 0;     // 2 arrow, anything else sword
    int32_t option = 0;     // never set
};

// config.cfg's 64 bytes, and what a save makes of them as stored.
using StoredSettingsBytes = std::array<uint8_t, 64>;
using StoredSettingsEdit = std::function<StoredSettingsBytes(const StoredSettingsBytes& stored)>;

// Everything the core needs from outside: input, sound, music, presenting, pacing, events,
// the settings file.
// The SDL frontend and the headless runner each provide one. The core never reads a clock.
struct Game;

class Services {
  public:
    virtual ~Services() = default;
    virtual InputRecord PollInput() = 0;
    // Sound channel link items ch1..ch4 (channel 1..4).
    virtual void SetChannelText(int channel, std::string_view text) = 0;
    virtual bool ChannelProgramPresent() = 0;
    virtual void StartChannelProgram(int channel) = 0;
    // A wave of the sound folder played by the game itself ("brumo/se03.wav"); a new one
    // replaces the one playing.
    virtual void PlayWave(std::string_view file, bool loop) = 0;
    // Music by file name without extension ("brumo/bgm01"); repeats until replaced.
    virtual void PlayMusic(std::string_view file) = 0;
    virtual void DisableMusic() = 0;
    virtual void PauseMusic() = 0;
    // Show the finished picture; false when it is the very picture shown last, and a
    // frontend that cannot tell says true.
    virtual bool Present(const Surface& picture) = 0;
    // Let pending window messages run; true when the player asked to close the game.
    virtual bool DoEvents() = 0;
    // Wait until the next frame is due (frameSkip frames after the last one).
    virtual void WaitForFrame(int frameSkip) = 0;
    // Count the pass for the frames-per-second caption.
    virtual void CountFrame() = 0;
    // Full screen only: switches to the best display mode for the choices and shows the game
    // there; true when that gives the 640×480 game (Is640).
    virtual bool ApplyDisplayMode(const Game& g) = 0;
    virtual void RestoreDisplayMode() = 0;
    virtual void Sleep(int milliseconds) = 0;
    // The settings file: its bytes as stored now, missing ones 0.
    virtual StoredSettingsBytes ReadSettings() = 0;
    // Stores the first `count` bytes of what `edit` makes of the stored ones; every later byte
    // stays as stored. A save that cannot be made is reported by the frontend; play goes on.
    virtual void WriteSettings(size_t count, const StoredSettingsEdit& edit) = 0;
};

// What the player chose in the launcher (or a replay brings): set once at the load, and only
// read after it. What the run makes of a choice lives in the play state.
struct LaunchChoices {
    int32_t ScreenMode = 3;     // 1 full screen 320×240, 2 full screen 640×480, 3 window
    int32_t GameScreenSize = 1; // 1: 320×240, 2: 640×480 drawn at double size
    int32_t FrameSkip = 1;      // 1 or 2
    bool NoSE = false;
    bool NoBGM = false;
    bool NoEffectPictures = false;
    bool NoRealtimeEffects = false;
    bool SimpleMultiplier = false;
};

// What the settings file keeps between runs: read at the load, saved as play goes on.
struct StoredSettings {
    int32_t ShotButton = 1;
    int32_t BombButton = 2;
    int32_t RapidButton = 4;
    std::string Difficulty = "NORMAL";
    int32_t HiScore = 0;
    std::string RecordName = std::string(3, '\0');
    StoredSettingsBytes SettingsBytes{};
};

// The state of play: everything a pass reads and changes, and what the digests cover.
struct PlayState {
    // Input of this pass.
    int16_t InputX = 0;
    int16_t InputY = 0;
    int32_t InputButtons = 0;

    int32_t Score = 0;
    std::string StageId = "0";
    bool ReloadStage = false;
    float ScrollPos = 0;
    float ScrollSpeed = 0;
    double Rank = 10000;
    int32_t SkipCounter = 0;
    int32_t Scale = 1;
    bool Is640 = false;
    float Seed = 0;
    Loadout loadout;
    std::string ButtonHistory = std::string(40, '0');
    std::vector<std::vector<std::string>> StageLines; // the running script, split at commas
    int32_t LineIndex = 0;
    // For messages: the file name of the running script, and the line (from 1) of it that
    // placed each slot's entity, 0 when something else spawned it.
    std::string scriptName;
    std::array<int32_t, kLastSlot - kFirstSlot + 1> scriptLines{};
    // Each definition spawner's three definitions split at their commas, by slot: split once,
    // not at every firing, and kept beside the table so that the entities' bytes, which the
    // state digest reads, stay as they are. A spawn into the slot or a stage start forgets them.
    std::map<int32_t, std::array<std::vector<std::string>, 3>> definitionItems;
    int32_t HudShift = 0;
    int32_t bannerBlink = 0;
    int32_t bannerColour = 0;
    // No effects this run: chosen at the launch, or there is no channel program to play them.
    bool effectsOff = false;

    EntityTable entities;
    int64_t passNumber = 0; // passes run since activation, for logs
    // Set by an update that asks to quit (the menu's EXIT): the pass stops there and the game
    // unloads.
    bool unloadAsked = false;

    Entity& Slot(int k) { return entities[k]; }
    Entity& Player() { return entities[kPlayerSlot]; }
    int32_t& ScriptLineOf(int k) {
        Slot(k); // range check
        return scriptLines[static_cast<size_t>(k - kFirstSlot)];
    }
};

// Sheets, scripts and the animation table as loaded, where the stage maps come from, what is
// prepared from them for drawing, and the game form that is drawn on.
struct GameAssets {
    std::array<AnimDef, kAnimRows> anims{};

    // Sheets and scripts as loaded, and the sheets' and the map's copies at drawing scale.
    Surface chip, msk;
    TiledSheet wkChip, wkMsk;
    MapPicture wkPicture;
    // The work sheets are kept at the sheets' own size and enlarged this many times as they
    // are drawn: the same pixels as sheets prepared at drawing size, a quarter of the memory.
    int32_t wkSheetZoom = 1;
    // What a drawing straight from the work sheets reads of them, cut out: room for the
    // largest cell of the animation table is kept, so that drawing allocates nothing.
    Surface cutMask, cutSprite;
    // For each animation row whose cells all lie on the work sheets, its cells ready to draw:
    // sprites are drawn from these, over the spans of their rows only.
    std::array<SpriteCells, kAnimRows> cells;
    // The map is kept at its own size and enlarged as it is drawn whenever the drawing scale
    // is a whole multiple of it; then wkPicture is this many times smaller than drawn.
    int32_t wkPictureZoom = 1;
    // A stage's map picture, packed, had from the frontend each time a stage line needs it
    // (the frontend reads each once and has it ready before its stage starts); the work
    // picture keeps it while the stage shows it. A map that cannot be had is a GameError
    // naming it.
    std::function<std::shared_ptr<const PackedPicture>(int stage)> stageMap;
    std::map<int, StageScript> scripts;
    Canvas canvas; // the game form

    const AnimDef& Anim(int id) const;
};

// The one object every function of the game takes first: its four parts, and the frontend's
// services.
struct Game {
    PlayState play;
    StoredSettings stored;
    GameAssets assets;
    Services* services = nullptr;

    // Fixed at the load: only LoadGame sets them.
    const LaunchChoices& Choices() const { return choices_; }
    Entity& Slot(int k) { return play.Slot(k); }
    Entity& Player() { return play.Player(); }
    int32_t& ScriptLineOf(int k) { return play.ScriptLineOf(k); }
    const AnimDef& Anim(int id) const { return assets.Anim(id); }
    // A pass that is drawn and presented.
    bool Presented() const { return play.SkipCounter >= choices_.FrameSkip; }

  private:
    friend void LoadGame(Game& g, const LaunchChoices& c);
    LaunchChoices choices_;
};

} // namespace velnor
