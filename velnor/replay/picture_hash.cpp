// The hash of a presented picture: sixteen running AES rounds over its bytes, on the widest AES
// unit the machine has, or in portable code where it has none. Every way gives the same value.
#include "replay/picture_hash.h"

#include "common/errors.h"
#include "replay/bit_mix.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define VELNOR_X86_AES 1
#endif

namespace velnor {

namespace {

// Sixteen lanes of 16 bytes take a 256-byte group of the picture each step: lane j absorbs
// bytes 16j..16j+15 of the group and goes through one AES round.
constexpr int kLanes = 16;
// A group is 256 bytes, one 16-byte block per lane. Hash hands only whole groups to the unit's
// routine and absorbs the tail itself, so every unit splits the bytes the same way.
constexpr size_t kGroup = 16 * kLanes;

using Lane = std::array<uint8_t, 16>;

constexpr uint8_t kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

constexpr uint8_t Twice(uint8_t b) {
    // Doubles a byte in the AES field: shift left, and xor 0x1b when the top bit falls out. E.g.
    // 0x80 gives 0x00 ^ 0x1b = 0x1b.
    return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0));
}

// One AES encryption round (SubBytes, ShiftRows, MixColumns, then the round key), bytes in
// column order as the AES instructions hold them.
Lane Round(const Lane& s, const Lane& key) {
    Lane t, out;
    // ShiftRows is folded into the lookup: row r of column c is read from column (c + r) % 4, so
    // row 0 stays put and row 3 moves three columns.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * c + r] = kSbox[s[4 * ((c + r) % 4) + r]];
    for (int c = 0; c < 4; ++c) {
        const uint8_t* a = &t[4 * c];
        // MixColumns in xor form: a[r] ^ all ^ 2·(a[r] ^ a[r+1]) reduces to 2·a[r] ^ 3·a[r+1] ^
        // a[r+2] ^ a[r+3].
        uint8_t all = a[0] ^ a[1] ^ a[2] ^ a[3];
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = a[r] ^ all ^ Twice(a[r] ^ a[(r + 1) % 4]) ^ key[4 * c + r];
    }
    return out;
}

struct Lanes {
    Lane lane[kLanes];
};

// The round key, four times over for the widest unit.
const uint8_t* Key() {
    // Built on the first call. Byte i depends only on i % 16, so the 64 bytes hold one 16-byte key
    // four times, and each 128-bit lane of a wide load sees the same key.
    static const std::array<uint8_t, 64> key = [] {
        std::array<uint8_t, 64> k;
        for (int i = 0; i < 64; ++i) k[i] = static_cast<uint8_t>(0x9E + 37 * (i % 16));
        return k;
    }();
    return key.data();
}

// Lane j starts as the bytes j·16 + i, so lanes that absorb equal blocks still end up different.
Lanes Start() {
    Lanes s;
    for (int j = 0; j < kLanes; ++j)
        for (int i = 0; i < 16; ++i) s.lane[j][i] = static_cast<uint8_t>(j * 16 + i);
    return s;
}

// The portable step for one block: xor it into the lane, then one full round with the first 16 key
// bytes. This is what aesenc computes on lane ^ block.
void Absorb(Lane& lane, const uint8_t* bytes) {
    for (int i = 0; i < 16; ++i) lane[i] ^= bytes[i];
    Lane key;
    std::memcpy(key.data(), Key(), 16);
    lane = Round(lane, key);
}

void PortableGroups(Lanes& s, const uint8_t* bytes, size_t groups) {
    // Group g feeds lane j with bytes g·256 + 16j onward, in the same order the wide routines load
    // them.
    for (size_t g = 0; g < groups; ++g)
        for (int j = 0; j < kLanes; ++j) Absorb(s.lane[j], bytes + g * kGroup + 16 * j);
}

#ifdef VELNOR_X86_AES
__attribute__((target("avx512f,vaes"))) void Groups512(Lanes& s, const uint8_t* bytes,
                                                       size_t groups) {
    // Four 512-bit registers hold four lanes each. Register i covers lanes 4i to 4i+3 and reads
    // the 64 bytes at offset 64i of each group, which matches the portable split.
    __m512i a[4], key = _mm512_loadu_si512(Key());
    for (int i = 0; i < 4; ++i) a[i] = _mm512_loadu_si512(&s.lane[4 * i]);
    for (size_t g = 0; g < groups; ++g)
        for (int i = 0; i < 4; ++i)
            a[i] = _mm512_aesenc_epi128(
                _mm512_xor_si512(a[i], _mm512_loadu_si512(bytes + g * kGroup + 64 * i)), key);
    for (int i = 0; i < 4; ++i) _mm512_storeu_si512(&s.lane[4 * i], a[i]);
}

__attribute__((target("avx2,vaes"))) void Groups256(Lanes& s, const uint8_t* bytes, size_t groups) {
    // Eight registers of two lanes each; register i reads bytes 32i to 32i+31 of each group.
    __m256i a[8], key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Key()));
    for (int i = 0; i < 8; ++i)
        a[i] = _mm256_loadu_si256(reinterpret_cast<__m256i*>(&s.lane[2 * i]));
    for (size_t g = 0; g < groups; ++g)
        for (int i = 0; i < 8; ++i)
            a[i] = _mm256_aesenc_epi128(
                _mm256_xor_si256(a[i], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                           bytes + g * kGroup + 32 * i))),
                key);
    for (int i = 0; i < 8; ++i)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&s.lane[2 * i]), a[i]);
}

__attribute__((target("aes"))) void Groups128(Lanes& s, const uint8_t* bytes, size_t groups) {
    // One register per lane, sixteen in all.
    __m128i a[kLanes], key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Key()));
    for (int i = 0; i < kLanes; ++i) a[i] = _mm_loadu_si128(reinterpret_cast<__m128i*>(&s.lane[i]));
    for (size_t g = 0; g < groups; ++g)
        for (int i = 0; i < kLanes; ++i)
            a[i] = _mm_aesenc_si128(
                _mm_xor_si128(a[i], _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                        bytes + g * kGroup + 16 * i))),
                key);
    for (int i = 0; i < kLanes; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(&s.lane[i]), a[i]);
}

// Wide AES rounds; asked of the processor itself, since not every compiler's
// __builtin_cpu_supports knows the feature's name.
bool HasVaes() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 7, subleaf 0, with the flag in ECX. The call returns false when the processor lacks
    // that leaf, which counts as no wide unit.
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (c & bit_VAES) != 0;
}
#endif

using GroupsFn = void (*)(Lanes&, const uint8_t*, size_t);

// The unit's way through the groups, or nullptr where the machine lacks it.
GroupsFn GroupsOf(HashUnit unit) {
    // Portable is always available. Each AES unit needs the instruction sets its routine is built
    // for, and in builds without the x86-64 code every AES unit falls to the default nullptr.
    switch (unit) {
    case HashUnit::Portable: return PortableGroups;
#ifdef VELNOR_X86_AES
    case HashUnit::Aes128: return __builtin_cpu_supports("aes") ? Groups128 : nullptr;
    case HashUnit::Aes256: return HasVaes() && __builtin_cpu_supports("avx2") ? Groups256 : nullptr;
    case HashUnit::Aes512:
        return HasVaes() && __builtin_cpu_supports("avx512f") ? Groups512 : nullptr;
#endif
    default: return nullptr;
    }
}

GroupsFn MachineGroups() {
    // Widest first: a machine with VAES and AVX-512F gets Groups512, and one with only AES-NI gets
    // Groups128.
    for (HashUnit unit : {HashUnit::Aes512, HashUnit::Aes256, HashUnit::Aes128})
        if (GroupsFn groups = GroupsOf(unit)) return groups;
    return PortableGroups;
}

uint64_t Hash(const Surface& picture, GroupsFn groups) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.Pixels().data());
    // Pixels are counted at 4 bytes each. E.g. 307,200 pixels make 1,228,800 bytes, which is
    // exactly 4800 groups with no tail.
    const size_t size = picture.Pixels().size() * 4;
    Lanes s = Start();
    groups(s, bytes, size / kGroup);
    // What is left: whole lanes' worth in order, then the last bytes padded with zeros.
    size_t at = size - size % kGroup;
    for (int j = 0; at < size; ++j, at += 16) {
        uint8_t chunk[16] = {};
        std::memcpy(chunk, bytes + at, std::min<size_t>(16, size - at));
        Absorb(s.lane[j], chunk);
    }
    // Width goes in the high 32 bits and height in the low, so the same bytes under another shape
    // hash differently.
    uint64_t h = Mix((static_cast<uint64_t>(picture.Width()) << 32) ^
                     static_cast<uint32_t>(picture.Height()));
    // Each lane's two 8-byte halves are folded through Mix in lane order, so swapping two lanes
    // changes the result.
    for (const Lane& lane : s.lane) {
        uint64_t lo, hi;
        std::memcpy(&lo, lane.data(), 8);
        std::memcpy(&hi, lane.data() + 8, 8);
        h = Mix(Mix(h ^ lo) ^ hi);
    }
    return h;
}

} // namespace

uint64_t PictureHash(const Surface& picture) {
    // Chosen once, on the first call; every later call reuses that routine.
    static const GroupsFn groups = MachineGroups();
    return Hash(picture, groups);
}

bool HashUnitPresent(HashUnit unit) {
    return GroupsOf(unit) != nullptr;
}

uint64_t PictureHash(const Surface& picture, HashUnit unit) {
    // Never falls back to another unit: a unit this machine can't run throws instead.
    GroupsFn groups = GroupsOf(unit);
    if (!groups) throw GameError("this machine has no such unit for the picture hash");
    return Hash(picture, groups);
}

} // namespace velnor
