// The processor's state stream through IComponent::getState and setState: the exact bytes,
// round trips, refused records that change nothing, short streams, and what a loaded state
// does to sounding notes.
#include "processorhost.h"

#include "hoststream.h"

#include "definitions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::Block;
using quilm::test::ByteStream;
using quilm::test::EventList;
using quilm::test::noteOnEvent;
using quilm::test::ProcessorHost;

namespace {

using Bytes = std::vector<unsigned char>;

// The expected bytes of a new processor's state: an 8-byte header, with the magic at offset 0 and
// the version at offset 4 as the refused cases below patch them, then six little-endian doubles,
// one for each main parameter.
const Bytes kDefaultRecord = {
    0x45, 0x46, 0x55, 0x51, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 0.0
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xE5, 0x3F,   // 2/3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // 0.0
    0xEC, 0x51, 0xB8, 0x1E, 0x85, 0xEB, 0xC1, 0x3F,   // 0.14
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,   // 0.5
    0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xE4, 0x3F,   // 0.65
};

// record() copies the machine's doubles byte for byte, so its output matches the little-endian
// layout of kDefaultRecord only on a little-endian target.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are built from the machine's doubles");

// Builds a full record: the default header followed by the 8 raw bytes of each value, 8 + 6 × 8
// bytes in all.
Bytes record(const std::array<double, 6>& values)
{
    Bytes bytes(kDefaultRecord.begin(), kDefaultRecord.begin() + 8);
    for (double value : values) {
        unsigned char raw[8];
        std::memcpy(raw, &value, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    return bytes;
}

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void; a
// failed getState still returns whatever bytes reached the stream.
Bytes stateOf(ProcessorHost& host)
{
    ByteStream stream;
    EXPECT_EQ(host.component->getState(&stream), kResultOk);
    return stream.bytes;
}

// Each call reads from a fresh stream that starts at position 0.
tresult load(ProcessorHost& host, const Bytes& bytes)
{
    ByteStream stream(bytes);
    return host.component->setState(&stream);
}

} // namespace

// The processor is left as created, with no initialize or setup, so getState must already work
// before any of those calls.
TEST(ProcessorState, NewProcessorWritesTheDefaultRecord)
{
    ProcessorHost host(false);
    EXPECT_EQ(stateOf(host), kDefaultRecord);
}

TEST(ProcessorState, RoundTripsBitForBit)
{
    const double negativeZero = -0.0;
    // -0.0 and the smallest denormal differ from 0.0 only in their bits, so a round trip through
    // any arithmetic or clamping would show in the byte comparison.
    const Bytes loaded = record({negativeZero, 1.0, 0.25, std::numeric_limits<double>::denorm_min(), 0.0, 0.999});
    // Bytes 8 to 15 hold the first value; the sign of -0.0 is the only set bit, in the last byte.
    ASSERT_EQ(std::vector<unsigned char>(loaded.begin() + 8, loaded.begin() + 16),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));

    // Saving right after loading, and again after a rendered block has taken the state, must both
    // give back exactly the loaded bytes.
    for (bool renderBetween : {false, true}) {
        ProcessorHost host;
        ASSERT_EQ(load(host, loaded), kResultOk);
        if (renderBetween)
            host.renderSamples(4);
        EXPECT_EQ(stateOf(host), loaded) << "rendered between: " << renderBetween;
    }

    ProcessorHost host;   // the default record reloaded changes nothing
    ASSERT_EQ(load(host, kDefaultRecord), kResultOk);
    EXPECT_EQ(stateOf(host), kDefaultRecord);
    host.renderSamples(1);
    for (int i = 0; i < quilm::kNumMainParameters; ++i)
        EXPECT_EQ(host.paramValue(i), quilm::kDefaultParamValues[i]);
}

TEST(ProcessorState, TrailingBytesAreLeftUnread)
{
    ProcessorHost host;
    Bytes bytes = record({0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
    // Four bytes past a full record; setState must stop reading at kStateSize and still accept the
    // record.
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    ByteStream stream(bytes);
    ASSERT_EQ(host.component->setState(&stream), kResultOk);
    EXPECT_EQ(stream.position, quilm::kStateSize);
    host.renderSamples(1);
    EXPECT_EQ(host.paramValue(5), 0.6);
    EXPECT_EQ(host.synth().params[5], 0.6);
}

TEST(ProcessorState, RefusedRecordsChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest double above 1.0 (1 + 2^-52), so the upper bound is checked exactly.
    const double aboveOne = 1.0000000000000002;
    auto truncated = [](Bytes b, size_t n) { b.resize(n); return b; };
    auto patched = [](Bytes b, size_t at, Bytes with) { std::copy(with.begin(), with.end(), b.begin() + at); return b; };
    const Bytes good = record({0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"seven bytes", truncated(good, 7)},
        {"55 bytes", truncated(good, 55)},
        {"version 2", patched(good, 4, {2, 0, 0, 0})},
        {"magic in the other byte order", patched(good, 0, {0x51, 0x55, 0x46, 0x45})},
        {"just above one, first", record({aboveOne, 0.2, 0.3, 0.4, 0.5, 0.6})},
        {"below zero, sixth", record({0.1, 0.2, 0.3, 0.4, 0.5, -0.001})},
        {"NaN, third", record({0.1, 0.2, nan, 0.4, 0.5, 0.6})},
        {"infinity, sixth", record({0.1, 0.2, 0.3, 0.4, 0.5, inf})},
    };
    // Each case starts with one note sounding, so a refused record that reset the engine would
    // stop it or restart its level.
    for (const Case& c : cases) {
        ProcessorHost host;
        EventList events({noteOnEvent(0, 60)});
        host.renderSamples(8, nullptr, &events);
        const double level = host.synth().voices[0].level;

        EXPECT_EQ(load(host, c.bytes), kResultFalse) << c.name;
        EXPECT_EQ(stateOf(host), kDefaultRecord) << c.name;
        host.renderSamples(1);
        EXPECT_EQ(host.activeVoices(), 1) << c.name << ": the note goes on";
        // A rising level after one more sample shows the voice went on from where it was, with no
        // reset.
        EXPECT_GT(host.synth().voices[0].level, level) << c.name;
        for (int i = 0; i < quilm::kNumMainParameters; ++i)
            EXPECT_EQ(host.synth().params[i], quilm::kDefaultParamValues[i]) << c.name;
    }
}

TEST(ProcessorState, BoundsAreInclusive)
{
    ProcessorHost host;
    const Bytes bounds = record({0.0, 1.0, 0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(load(host, bounds), kResultOk);
    EXPECT_EQ(stateOf(host), bounds);
}

TEST(ProcessorState, NullStreamsAreRefused)
{
    ProcessorHost host;
    EXPECT_EQ(host.component->getState(nullptr), kResultFalse);
    EXPECT_EQ(host.component->setState(nullptr), kResultFalse);
}

// The header takes two writes (8 bytes) and the first value one more (16 bytes); the second
// value's write would need 24 bytes, so the fourth write fails, and the stream keeps the 4 of its
// bytes that fit under the 20-byte limit.
TEST(ProcessorState, ShortStreamFailsAtTheFirstWriteThatDoesNotFit)
{
    ProcessorHost host;
    ByteStream stream;
    stream.writeLimit = 20;
    EXPECT_EQ(host.component->getState(&stream), kResultFalse);
    EXPECT_EQ(stream.writeCalls, 4) << "magic, version, first value, then the second value fails";
    EXPECT_EQ(stream.bytes, Bytes(kDefaultRecord.begin(), kDefaultRecord.begin() + 20));
}

TEST(ProcessorState, LoadedStateResetsTheEngineBeforeTheNextSample)
{
    ProcessorHost host;
    EventList events({noteOnEvent(0, 60), noteOnEvent(0, 64, 1.0f, -1, 2)});
    quilm::test::ParameterChanges changes;
    changes.add(quilm::kParamPitchBendBase + 2, {{0, 1.0}});
    host.renderSamples(64, &changes, &events);
    ASSERT_EQ(host.activeVoices(), 2);

    // Loading while two notes sound and a pitch-bend point is in place.
    ASSERT_EQ(load(host, record({0.5, 0.0, 1.0, 1.0, 1.0, 0.3})), kResultOk);
    EXPECT_EQ(stateOf(host), record({0.5, 0.0, 1.0, 1.0, 1.0, 0.3})) << "before any block";

    Block<float> block(4);
    host.render(block);
    EXPECT_EQ(host.activeVoices(), 0);
    // With both channels silent, each channel's silence bit is set: 0b11 = 3.
    EXPECT_EQ(block.bus.silenceFlags, 3u) << "silent from the block's first sample";
    // The pitch bend set before the load is kept through the reset; only notes and the note
    // counter start over.
    EXPECT_EQ(host.synth().pitchBend[2], 1.0);
    EXPECT_EQ(host.synth().noteCounter, 0u);
    // The output level jumps to the new value: with Output steady, the smoother stays put.
    EXPECT_EQ(host.synth().smoothedOutput, 0.3);
    EXPECT_EQ(host.synth().params[5], 0.3);
}

TEST(ProcessorState, StateSetWhileNoBlockRunsLandsAtTheNextReset)
{
    // setState before set-up and activation: the calls that reset the engine take it.
    ProcessorHost host(false);
    // Initialized only; setState comes before setup, and setupProcessing at 48000 Hz takes the
    // loaded values as it resets the engine.
    host.component->initialize(nullptr);
    const Bytes loaded = record({1.0, 1.0, 0.5, 0.5, 0.25, 0.75});
    ASSERT_EQ(load(host, loaded), kResultOk);
    ASSERT_EQ(host.setup(48000.0), kResultOk);
    EXPECT_EQ(host.synth().params[0], 1.0);
    EXPECT_EQ(host.paramValue(5), 0.75);
    EXPECT_EQ(host.synth().smoothedOutput, 0.75);
    EXPECT_EQ(stateOf(host), loaded);
}
