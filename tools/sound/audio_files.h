// Writing the generated sounds: 16-bit PCM WAV files and Ogg Vorbis music.
#pragma once

#include "synth.h"

#include <string>

namespace snd {

// A mono 44.1 kHz 16-bit WAV file. Throws std::runtime_error naming the file on failure.
void WriteWav(const std::string& path, const Mono& x);
// A stereo 44.1 kHz Ogg Vorbis file at the given quality (0..1), encoded with libvorbis.
// The same samples always give the same bytes.
void WriteOggVorbis(const std::string& path, const Stereo& x, float quality,
                    const std::string& title);
// A sample as a 16-bit value, rounded to nearest and clamped.
int16_t ToPcm16(float v);

} // namespace snd
