// A channel's voice in memory that the game and one channel program share.
#include "shared_voice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velnor {

// At the start of the memory, the slots after it. Neither side trusts what the other wrote
// there beyond the sound itself: every slot number and length is brought into range first.
struct SharedVoice::Header {
    // The slot between the two sides, with kFresh while it holds a wave the mixer has not taken.
    std::atomic<uint32_t> handed;
    std::atomic<uint32_t> volume;
    std::atomic<uint32_t> frames[3];
};

namespace {

static_assert(std::atomic<uint32_t>::is_always_lock_free, "shared between processes");
constexpr uint32_t kSlots = 3;
constexpr uint32_t kFresh = 4;
constexpr size_t kSlotsOffset = 64;
constexpr size_t kSlotSamples = size_t{SharedVoice::kSlotFrames} * 2;
constexpr size_t kSize = kSlotsOffset + kSlots * kSlotSamples * sizeof(int16_t);

uint32_t SlotIn(uint32_t handed) {
    return (handed & (kFresh - 1)) % kSlots;
}

std::string Why(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void* MapShared(int fd) {
    void* memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

} // namespace

SharedVoice SharedVoice::Create(std::string& why) {
    int fd = memfd_create("velnor-voice", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        why = Why("cannot make a voice's memory");
        return {};
    }
    void* memory = nullptr;
    // Sealed at its size: whatever the other side does, the memory mapped stays there.
    if (ftruncate(fd, static_cast<off_t>(kSize)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0 ||
        !(memory = MapShared(fd))) {
        why = Why("cannot make a voice's memory");
        close(fd);
        return {};
    }
    SharedVoice voice(fd, memory);
    // Fresh memory is zero: slot 0 between the sides, nothing handed, silent.
    voice.Head().volume.store(kFullVolume, std::memory_order_relaxed);
    return voice;
}

SharedVoice SharedVoice::Map(int fd, std::string& why) {
    struct stat s {};
    void* memory = nullptr;
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_size != static_cast<off_t>(kSize) ||
        (fcntl(fd, F_GET_SEALS) & F_SEAL_SHRINK) == 0) {
        why = "the game's voice is not one";
    } else if (!(memory = MapShared(fd))) {
        why = Why("cannot map the game's voice");
    }
    if (!memory) {
        close(fd);
        return {};
    }
    return SharedVoice(fd, memory);
}

SharedVoice::~SharedVoice() {
    Release();
}

void SharedVoice::Release() {
    if (memory_) munmap(memory_, kSize);
    if (fd_ >= 0) close(fd_);
    memory_ = nullptr;
    fd_ = -1;
}

SharedVoice::SharedVoice(SharedVoice&& other) noexcept {
    *this = std::move(other);
}

SharedVoice& SharedVoice::operator=(SharedVoice&& other) noexcept {
    if (this == &other) return *this;
    Release();
    fd_ = std::exchange(other.fd_, -1);
    memory_ = std::exchange(other.memory_, nullptr);
    writing_ = other.writing_;
    playing_ = other.playing_;
    length_ = other.length_;
    position_ = other.position_;
    return *this;
}

SharedVoice::Header& SharedVoice::Head() const {
    return *static_cast<Header*>(memory_);
}

int16_t* SharedVoice::Slot(uint32_t slot) const {
    return reinterpret_cast<int16_t*>(static_cast<char*>(memory_) + kSlotsOffset) +
           slot * kSlotSamples;
}

int16_t* SharedVoice::WriteSlot() {
    return Slot(writing_);
}

void SharedVoice::Hand(uint32_t frames) {
    Header& h = Head();
    h.frames[writing_].store(std::min(frames, kSlotFrames), std::memory_order_relaxed);
    writing_ = SlotIn(h.handed.exchange(writing_ | kFresh, std::memory_order_acq_rel));
}

void SharedVoice::SetVolume(int volume) {
    Head().volume.store(static_cast<uint32_t>(std::clamp(volume, 0, kFullVolume)),
                        std::memory_order_relaxed);
}

void SharedVoice::MixInto(int16_t* stream, uint32_t frames) {
    Header& h = Head();
    if (h.handed.load(std::memory_order_relaxed) & kFresh) {
        playing_ = SlotIn(h.handed.exchange(playing_, std::memory_order_acq_rel));
        length_ = std::min(h.frames[playing_].load(std::memory_order_relaxed), kSlotFrames);
        position_ = 0;
    }
    const uint32_t n = std::min(frames, length_ - position_);
    const int volume =
        static_cast<int>(std::min(h.volume.load(std::memory_order_relaxed), uint32_t{kFullVolume}));
    const int16_t* from = Slot(playing_) + size_t{position_} * 2;
    position_ += n;
    if (volume == 0) return;
    // As the game's own voices are mixed: scaled, truncated towards zero, added, clipped.
    for (size_t i = 0; i < size_t{n} * 2; ++i) {
        const int sum = stream[i] + from[i] * volume / kFullVolume;
        stream[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
}

} // namespace velnor
