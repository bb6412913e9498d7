// The hash of a presented picture, for the running check.
#pragma once

#include "pixels/surface.h"

#include <cstdint>

namespace velnor {

// A 64-bit hash of a picture: its size and every byte of its pixels. It runs on the widest AES
// unit of the machine.
uint64_t PictureHash(const Surface& picture);

// The ways of computing it: all give the same value (the tests hold them to it).
enum class HashUnit { Portable, Aes128, Aes256, Aes512 };
bool HashUnitPresent(HashUnit unit);
uint64_t PictureHash(const Surface& picture, HashUnit unit);

} // namespace velnor
