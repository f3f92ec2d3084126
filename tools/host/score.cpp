/*
 * Builds the demonstration score and plays a score through an instance. demoPhrase places notes
 * and parameter points at absolute sample times converted from seconds. render turns notes into
 * note-on and note-off events, orders events and points by time, then walks the score in blocks,
 * giving each block the events and points that fall before its end with offsets relative to its
 * start. The instance writes straight into the preallocated output buffers at each block's start.
 */
#include "score.h"

#include "definitions.h"

#include <algorithm>
#include <cmath>

namespace quilm::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

Score demoPhrase(double sampleRate)
{
    // Seconds to the nearest sample, e.g. 0.75 s at 48000 Hz is 36000.
    const auto at = [sampleRate](double seconds) { return static_cast<int64_t>(std::llround(seconds * sampleRate)); };

    Score score;
    // 240000 samples at 48000 Hz, which also bounds which note-offs are ever sent.
    score.length = at(5.0);

    // A longer release than the default, so that the arpeggio rings into itself.
    score.points.push_back({0, kParamRelease, 0.3});

    // Bar 1: a C minor arpeggio on the pulse, its duty cycle narrowing on every other note.
    const int16 arpeggio[] = {60, 63, 67, 72, 75, 72, 67, 63};
    for (int i = 0; i < 8; ++i)
    {
        // Velocities cycle 0.55, 0.60, 0.65, 0.70; each note lasts 0.22 s of its 0.25 s step.
        score.notes.push_back({at(0.25 * i), at(0.22), 0, arpeggio[i], 0.55f + 0.05f * (i % 4)});
        // On notes 0, 2, 4 and 6 the pulse width point is 1.0, 0.667, 0.333 and 0.0, since the
        // integer division i / 2 gives 0 to 3.
        if (i % 2 == 0)
            score.points.push_back({at(0.25 * i), kParamPulseWidth, 1.0 - (i / 2) / 3.0});
    }

    // Bar 2: a held chord on the triangle, its bit depth falling from 12 to 4 bits.
    score.points.push_back({at(2.0), kParamWaveform, 0.5});
    score.points.push_back({at(2.0), kParamBitDepth, 1.0});
    for (int16 pitch : {48, 60, 63, 67})
        score.notes.push_back({at(2.0), at(1.4), 0, pitch, 0.7f});
    // Eight steps 0.15 s apart from 2.15 s, each value 1/8 lower: 0.875 at step 1 down to 0.0 at
    // step 8.
    for (int step = 1; step <= 8; ++step)
        score.points.push_back({at(2.0 + 0.15 * step), kParamBitDepth, 1.0 - step / 8.0});

    // Close: two short noise hits and a last low pulse note.
    score.points.push_back({at(3.6), kParamWaveform, 1.0});
    // These notes go on channel 9; the two hits use different pitches.
    score.notes.push_back({at(3.6), at(0.08), 9, 72, 0.8f});
    score.notes.push_back({at(3.85), at(0.08), 9, 79, 0.6f});
    score.points.push_back({at(4.1), kParamWaveform, 0.0});
    score.points.push_back({at(4.1), kParamBitDepth, 0.5});
    score.notes.push_back({at(4.1), at(0.4), 0, 36, 0.9f});
    return score;
}

tresult render(Instance& instance, const Score& score, int32 blockSize, double sampleRate, StereoAudio& audio)
{
    struct TimedEvent
    {
        int64_t time;
        Event event;
    };
    std::vector<TimedEvent> timeline;
    for (size_t i = 0; i < score.notes.size(); ++i)
    {
        const ScoreNote& note = score.notes[i];
        // The note's index doubles as its note identifier, pairing its note-on with its note-off.
        const auto id = static_cast<int32>(i);
        timeline.push_back({note.start, noteOnEvent(0, note.pitch, note.velocity, id, note.channel)});
        timeline.push_back({note.start + note.length, noteOffEvent(0, note.pitch, id, note.channel)});
    }
    // A stable sort keeps insertion order among equal times, so a note-on stays ahead of any
    // later-pushed event at the same sample.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });
    std::vector<ScorePoint> points = score.points;
    std::stable_sort(points.begin(), points.end(),
                     [](const ScorePoint& a, const ScorePoint& b) { return a.time < b.time; });

    audio.sampleRate = sampleRate;
    // Zero-filled to the score length so the processor can write each block in place.
    audio.left.assign(static_cast<size_t>(score.length), 0.0f);
    audio.right.assign(static_cast<size_t>(score.length), 0.0f);

    size_t nextEvent = 0;
    size_t nextPoint = 0;
    Block block;
    // E.g. 240000 samples in blocks of 512 gives 468 full blocks and a last one of 384.
    for (int64_t start = 0; start < score.length; start += blockSize)
    {
        const int64_t end = std::min<int64_t>(start + blockSize, score.length);
        block.numSamples = static_cast<int32>(end - start);
        block.events.clear();
        block.points.clear();
        // Every event before this block's end is taken; events at or after score.length never
        // reach the processor.
        for (; nextEvent < timeline.size() && timeline[nextEvent].time < end; ++nextEvent)
        {
            Event event = timeline[nextEvent].event;
            // Offsets are relative to the block start, floored at 0 so an offset is never
            // negative.
            event.sampleOffset = static_cast<int32>(std::max<int64_t>(timeline[nextEvent].time - start, 0));
            block.events.push_back(event);
        }
        for (; nextPoint < points.size() && points[nextPoint].time < end; ++nextPoint)
        {
            const auto offset = static_cast<int32>(std::max<int64_t>(points[nextPoint].time - start, 0));
            block.points.push_back({points[nextPoint].id, offset, points[nextPoint].value});
        }
        // The block writes at sample start of each channel, numSamples long, inside the
        // preassigned buffers.
        const tresult result = instance.process(block, audio.left.data() + start, audio.right.data() + start);
        if (result != kResultOk)
            return result;
    }
    return kResultOk;
}

} // namespace quilm::host
