/*
 * Writes stereo audio as a 32-bit float WAVE file after checking that both channels have the same
 * length. The header holds an 18-byte fmt chunk, a fact chunk with the frame count and a data
 * chunk. The samples follow interleaved, left then right, for each frame. Every multi-byte value
 * goes through little-endian helpers.
 */
#include "wavfile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace quilm::host {

namespace {

// WAVE files are little-endian whatever the machine.
void put16(std::ofstream& out, uint16_t value)
{
    // The low byte goes first.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, uint32_t value)
{
    // Shifts of 0, 8, 16 and 24 emit the bytes lowest first.
    for (int shift = 0; shift < 32; shift += 8)
        out.put(static_cast<char>((value >> shift) & 0xFF));
}

void putFloat(std::ofstream& out, float value)
{
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value, "IEEE single precision");
    // memcpy copies the float's bit pattern unchanged into an integer that put32 can write.
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, bits);
}

} // namespace

bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error)
{
    if (audio.left.size() != audio.right.size())
    {
        error = "the two channels differ in length";
        return false;
    }
    constexpr uint16_t kFormatFloat = 3; // WAVE_FORMAT_IEEE_FLOAT
    constexpr uint16_t kChannels = 2;
    constexpr uint16_t kBitsPerSample = 32;
    // Two channels of four bytes each make eight bytes per frame.
    constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto frames = static_cast<uint32_t>(audio.left.size());
    // The sample rate is rounded to an integer, so 44100.0 becomes 44100.
    const auto rate = static_cast<uint32_t>(std::lround(audio.sampleRate));
    const uint32_t dataBytes = frames * kBlockAlign;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        error = "cannot open " + path + " for writing";
        return false;
    }
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4), fmt (8+18), fact (8+4) and
    // data (8+dataBytes). For 1000 frames that is 4+26+12+8008 = 8050.
    put32(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out.write("WAVE", 4);

    out.write("fmt ", 4);
    // The body is 18 bytes, not 16, because it includes the two-byte extension size written below.
    put32(out, 18);
    put16(out, kFormatFloat);
    put16(out, kChannels);
    put32(out, rate);
    // The byte rate is the rate times the frame size, so 44100 × 8 = 352800.
    put32(out, rate * kBlockAlign);
    put16(out, kBlockAlign);
    put16(out, kBitsPerSample);
    put16(out, 0); // no extension

    // Files in a format other than PCM carry the frame count in a "fact" chunk.
    out.write("fact", 4);
    put32(out, 4);
    put32(out, frames);

    out.write("data", 4);
    put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        putFloat(out, audio.left[i]);
        putFloat(out, audio.right[i]);
    }
    out.close();
    // Closing flushes the buffer, so a failed write may only show up at this point.
    if (!out)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace quilm::host
