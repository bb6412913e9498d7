// The launcher's choices and the rules that keep them consistent, with no toolkit.
#include "launcher/launcher_model.h"

namespace velnor {

// Choosing full screen 320×240 also forces the 320×240 game; any other mode leaves the size as it
// is.
void LauncherModel::ClickMode(int index) {
    mode_ = index;
    // Full screen 320×240 has room for the 320×240 game only.
    if (index == kFullScreen320) ClickSize(kSize320);
}

void LauncherModel::ClickSize(int index) {
    size_ = index;
    // This is the reverse rule, and it recurses at most once, since ClickMode calls ClickSize only
    // for kFullScreen320.
    if (index == kSize640 && mode_ == kFullScreen320) ClickMode(kFullScreen640);
}

void LauncherModel::Load(uint8_t byte0, uint8_t byte1) {
    // Both screen bits set: window first, then full screen 640×480 wins.
    if (byte0 & 1) ClickMode(kWindowMode);
    if (byte0 & 2) ClickMode(kFullScreen640);
    if (!(byte0 & 3)) ClickMode(kFullScreen320);
    // The size is set after the mode so its rule sees the final mode: byte0 = 4 first selects full
    // screen 320×240, then the 640 size moves it to full screen 640×480.
    ClickSize((byte0 & 4) ? kSize640 : kSize320);
    // Bits 3 to 7 hold boxes 0 to 4; kNoSeBox is byte1's bit 0.
    for (int box = 0; box < kNoSeBox; ++box) SetChecked(box, (byte0 >> (3 + box)) & 1);
    SetChecked(kNoSeBox, byte1 & 1);
}

std::array<uint8_t, 2> LauncherModel::Bytes() const {
    // Full screen 320×240 sets neither bit. For example, window mode with the 640 game and frame
    // skip gives 1 + 4 + 64 = 69.
    int byte0 = (mode_ == kWindowMode ? 1 : 0) + (mode_ == kFullScreen640 ? 2 : 0) +
                (size_ == kSize640 ? 4 : 0);
    for (int box = 0; box < kNoSeBox; ++box) byte0 += Checked(box) << (3 + box);
    return {static_cast<uint8_t>(byte0), static_cast<uint8_t>(Checked(kNoSeBox))};
}

LaunchChoices LauncherModel::Choices() const {
    // Zero-based indices become one-based here.
    return {.ScreenMode = mode_ + 1,
            .GameScreenSize = size_ + 1,
            .FrameSkip = Checked(kFrameSkipBox) ? 2 : 1,
            .NoSE = Checked(kNoSeBox),
            .NoBGM = Checked(kNoBgmBox),
            .NoEffectPictures = Checked(kNoEffectPicturesBox),
            .NoRealtimeEffects = Checked(kNoRealtimeEffectsBox),
            .SimpleMultiplier = Checked(kSimpleMultiplierBox)};
}

LauncherModel LoadLauncher(StoredSettingsFile& settings) {
    StoredSettingsBytes stored = settings.Read();
    LauncherModel model;
    model.Load(stored[0], stored[1]);
    return model;
}

void SaveLauncherSettings(const LauncherModel& model, StoredSettingsFile& settings) {
    settings.WriteLauncherBytes(model.Bytes());
}

} // namespace velnor
