// quilm-host's demo: the phrase it plays through the built bundle lands in a stereo WAV file
// that is not silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint32_t le32(const std::vector<char>& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint16_t le16(const std::vector<char>& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

} // namespace

TEST(Phrase, HostProgramWritesANonSilentStereoWav)
{
    const std::string out = ::testing::TempDir() + "quilm-phrase-test.wav";
    std::remove(out.c_str());
    // An odd rate and block size, so that blocks do not line up with the phrase's notes.
    const std::string command = std::string("'") + QUILM_HOST_PROGRAM + "' '" + QUILM_BUNDLE_PATH
                                + "' --phrase --rate 44100 --block 300 --out '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream file(out, std::ios::binary);
    const std::vector<char> wav((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(wav.size(), 58u);
    EXPECT_EQ(std::string(wav.data(), 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(wav, 20), 3u);     // IEEE float
    EXPECT_EQ(le16(wav, 22), 2u);     // channels
    EXPECT_EQ(le32(wav, 24), 44100u); // frames per second
    EXPECT_EQ(le16(wav, 34), 32u);    // bits per sample
    ASSERT_EQ(std::string(wav.data() + 50, 4), "data");
    const uint32_t dataBytes = le32(wav, 54);
    ASSERT_EQ(dataBytes, wav.size() - 58);

    const size_t frames = dataBytes / 8;
    EXPECT_EQ(frames, 5u * 44100u);
    std::vector<float> samples(frames * 2);
    std::memcpy(samples.data(), wav.data() + 58, dataBytes);
    float peak = 0.0f;
    for (size_t i = 0; i < frames; ++i)
    {
        ASSERT_EQ(samples[2 * i], samples[2 * i + 1]) << "frame " << i;
        ASSERT_TRUE(std::isfinite(samples[2 * i]) && std::fabs(samples[2 * i]) <= 1.0f) << "frame " << i;
        peak = std::max(peak, std::fabs(samples[2 * i]));
    }
    EXPECT_GT(peak, 0.05f);
    std::remove(out.c_str());
}
