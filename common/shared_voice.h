// A channel's voice in memory that the game and one channel program share: the channel program
// writes each wave it plays, whole, into a slot and hands the slot over; the game's mixer takes
// the newest slot at its next buffer and plays it from its start, so a new wave cuts off the one
// before. Three slots: one the channel writes, one the mixer plays and one between them; a slot
// changes hands by one atomic exchange, so neither side ever waits for the other or writes into
// what the other reads. The channel program also sets the voice's volume there.
#pragma once

#include <cstdint>
#include <string>

namespace velnor {

class SharedVoice {
  public:
    // Stereo 16-bit frames at this rate, the game's mixing format.
    static constexpr int kRate = 44100;
    // The longest wave a slot holds (the longest effect lasts 2.2 s); a longer one is cut short.
    static constexpr uint32_t kSlotFrames = 3 * kRate;
    // The voice's volume at full: 128, as the game's own voices count it.
    static constexpr int kFullVolume = 128;

    // New shared memory, sealed at its size, silent at full volume, or none (IsValid false)
    // with why set. The game makes one per channel.
    static SharedVoice Create(std::string& why);
    // The memory a descriptor received from the game holds, or none with why set when it is not
    // a voice. Takes the descriptor.
    static SharedVoice Map(int fd, std::string& why);

    SharedVoice() = default;
    ~SharedVoice();
    SharedVoice(SharedVoice&& other) noexcept;
    SharedVoice& operator=(SharedVoice&& other) noexcept;
    SharedVoice(const SharedVoice&) = delete;
    SharedVoice& operator=(const SharedVoice&) = delete;

    bool IsValid() const { return memory_ != nullptr; }
    // The descriptor to hand to the channel program.
    int Fd() const { return fd_; }

    // The channel program's side. The slot it owns: kSlotFrames stereo frames to fill.
    int16_t* WriteSlot();
    // Hands the slot over with its first `frames` frames as the wave to play now (0: silence).
    void Hand(uint32_t frames);
    // 0..kFullVolume, for the wave playing and every one after it.
    void SetVolume(int volume);

    // The game mixer's side, from its audio thread: adds the next `frames` stereo frames of the
    // voice at its volume into `stream`, clipped to 16 bits; a newly handed wave starts here.
    void MixInto(int16_t* stream, uint32_t frames);

  private:
    struct Header;
    SharedVoice(int fd, void* memory) : fd_(fd), memory_(memory) {}
    Header& Head() const;
    int16_t* Slot(uint32_t slot) const;
    void Release();

    int fd_ = -1;
    void* memory_ = nullptr;
    // The channel program's slot (slot 0 starts between the sides).
    uint32_t writing_ = 1;
    // The mixer's slot, how long its wave is and how far it has played.
    uint32_t playing_ = 2;
    uint32_t length_ = 0;
    uint32_t position_ = 0;
};

} // namespace velnor
