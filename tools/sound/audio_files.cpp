// Writing the generated sounds: 16-bit PCM WAV files and Ogg Vorbis music.
#include "audio_files.h"

#include "platform/safe_file.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace snd {

namespace {

// Builds each sound file in memory and then writes it in one go with WriteFileSafely. A WAV file
// is a fixed 44-byte header followed by little-endian 16-bit samples, and Put16 and Put32 write
// those bytes. Ogg Vorbis goes through VorbisEncoder, which emits its header pages on
// construction. It then takes stereo samples in blocks and is told that the stream has ended by an
// Encode call with zero samples. The last partial page is flushed before the bytes are written.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

// Input is clamped to ±1 and rounded, so 0.5 gives 16384 (16383.5 rounded away from zero) and -2
// gives -32767.
int16_t ToPcm16(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

void WriteWav(const std::string& path, const Mono& x) {
    const uint32_t dataBytes = static_cast<uint32_t>(x.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after its first 8 bytes, which is 36 header bytes plus the
    // data. For example, 100 samples give 236.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<uint32_t>(kRate));
    // This is the byte rate: two bytes per mono frame.
    Put32(out, static_cast<uint32_t>(kRate) * 2);
    Put16(out, 2);  // bytes per frame
    Put16(out, 16); // bits per sample
    out += "data";
    Put32(out, dataBytes);
    // Casting to uint16_t keeps the two's-complement bits, so -1 is written as ff ff.
    for (float v : x) Put16(out, static_cast<uint16_t>(ToPcm16(v)));
    velnor::WriteFileSafely(path, out);
}

namespace {

// The libvorbis encoder state, released on every path out.
struct VorbisEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    std::string bytes;

    VorbisEncoder(float quality, const std::string& title) {
        vorbis_info_init(&info);
        // Only info exists at this point, so it is cleared here. The destructor does not run when
        // the constructor throws.
        if (vorbis_encode_init_vbr(&info, 2, static_cast<long>(kRate), quality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error("the Vorbis encoder refused its settings");
        }
        vorbis_comment_init(&comment);
        vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // A fixed stream serial number keeps the file the same from run to run.
        ogg_stream_init(&stream, 0x564c4e52);
        // The three header packets must be in the stream before any audio packet.
        WriteHeaders();
    }
    ~VorbisEncoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    void AppendPage(const ogg_page& page) {
        bytes.append(reinterpret_cast<const char*>(page.header), page.header_len);
        bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    void WriteHeaders() {
        ogg_packet id, comm, code;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comm, &code);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &comm);
        ogg_stream_packetin(&stream, &code);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page);
    }

    // Hands samples (none to finish) to the encoder and collects the finished pages.
    void Encode(const Stereo& x, size_t from, size_t count) {
        // With zero samples, no buffer is requested; vorbis_analysis_wrote(0) then marks the end
        // of the stream.
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy_n(x.l.begin() + static_cast<std::ptrdiff_t>(from), count, buffer[0]);
            std::copy_n(x.r.begin() + static_cast<std::ptrdiff_t>(from), count, buffer[1]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page);
            }
        }
    }
};

} // namespace

void WriteOggVorbis(const std::string& path, const Stereo& x, float quality,
                    const std::string& title) {
    VorbisEncoder encoder(quality, title);
    constexpr size_t kBlock = 4096;
    // The last block holds whatever is left over: 10000 samples go in as 4096, 4096 and 1808.
    for (size_t at = 0; at < x.l.size(); at += kBlock)
        encoder.Encode(x, at, std::min(kBlock, x.l.size() - at));
    // This call signals the end of the stream, so the encoder emits its final blocks.
    encoder.Encode(x, 0, 0);
    ogg_page page;
    while (ogg_stream_flush(&encoder.stream, &page) != 0) encoder.AppendPage(page);
    velnor::WriteFileSafely(path, encoder.bytes);
}

} // namespace snd
