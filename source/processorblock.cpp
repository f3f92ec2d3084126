// The audio callback: one block of parameter points and note events in, the engine's
// samples out on both channels, sample-accurate. Runs on the host's audio thread: nothing
// here allocates, locks, logs or waits; every structure lives on this call's stack.
#include "processor.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>

namespace quilm {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// One entry of the block's parameter-queue table: a host queue and its pending point.
struct ParameterQueueEntry
{
    IParamValueQueue* queue = nullptr;   // borrowed for this call; null once retired
    int32 pointIndex = 0;                // index of the pending point within the queue
    int32 sampleOffset = 0;              // sample offset of the pending point
    ParamValue value = 0.0;              // its normalized value, as the queue gave it
};

template <typename Sample> Sample** channelBuffers(AudioBusBuffers& bus);
template <> Sample32** channelBuffers<Sample32>(AudioBusBuffers& bus) { return bus.channelBuffers32; }
template <> Sample64** channelBuffers<Sample64>(AudioBusBuffers& bus) { return bus.channelBuffers64; }

constexpr uint64 kBothChannelsSilent = 3;   // silence flag bits of channels 0 and 1

} // namespace

tresult PLUGIN_API Processor::process(ProcessData& data)
{
    // Taken from each block, not from the setup: hosts may switch per block.
    switch (data.symbolicSampleSize) {
    case kSample32:
        return processAudio<Sample32>(data);
    case kSample64:
        return processAudio<Sample64>(data);
    default:
        return kResultFalse;
    }
}

template <typename Sample>
tresult Processor::processAudio(ProcessData& data)
{
    // A state set on the main thread lands here, between two blocks, with its reset.
    if (takePendingState())
        synth.reset();

    // The block's queues in host order, at most one per declared parameter. Queues are not
    // merged by identifier: points on the same sample apply in this table's order.
    ParameterQueueEntry queueTable[kMaxParameterQueues] = {};
    int32 queueCount = 0;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32 count = changes->getParameterCount();
        for (int32 i = 0; i < count && queueCount < kMaxParameterQueues; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr || queue->getPointCount() <= 0)
                continue;
            ParameterQueueEntry& entry = queueTable[queueCount];
            entry.queue = queue;
            if (queue->getPoint(0, entry.sampleOffset, entry.value) == kResultOk)
                ++queueCount;
            else
                entry = {};   // the next accepted queue takes this slot
        }
    }

    // Takes the entry's pending points due at or before sample `last` (signed: a negative
    // offset is due at sample 0), in queue order, and hands each to apply(id, value, at),
    // where `at` is the sample whose walk takes it: the later of `from` and its own offset,
    // and never before the point ahead of it. A point not yet due holds back only the later
    // points of its own queue; a queue with no further point retires its entry.
    auto takePoints = [](ParameterQueueEntry& entry, int32 from, int32 last, auto&& apply)
                          __attribute__((always_inline)) {
        IParamValueQueue* const queue = entry.queue;   // in a register across the host's calls
        if (queue == nullptr || entry.sampleOffset > last)
            return;
        int32 at = from;
        int32 index = entry.pointIndex;
        do {
            at = std::max(at, entry.sampleOffset);
            apply(queue->getParameterId(), entry.value, at);
            ++index;
            if (index >= queue->getPointCount() || queue->getPoint(index, entry.sampleOffset, entry.value) != kResultOk) {
                entry.queue = nullptr;   // no further point this block
                break;
            }
        } while (entry.sampleOffset <= last);
        entry.pointIndex = index;
    };

    // Nothing to render into: the points inside the block still count, all at once; the
    // events are dropped and the engine does not advance. (A negative output count is
    // taken as none rather than trusted.)
    const int32 numSamples = data.numSamples;
    if (numSamples <= 0 || data.numOutputs <= 0 || data.outputs == nullptr) {
        const int32 last = numSamples > 0 ? numSamples - 1 : 0;
        for (int32 k = 0; k < queueCount; ++k)
            takePoints(queueTable[k], 0, last, [this](ParamID id, ParamValue value, int32) {
                applyParameter(id, value);
            });
        return kResultOk;
    }

    // Checked in this order so that no buffer is read before we know it is there.
    AudioBusBuffers& bus = data.outputs[0];
    Sample** channels = channelBuffers<Sample>(bus);
    if (channels == nullptr || bus.numChannels != 2 || channels[0] == nullptr || channels[1] == nullptr)
        return kInvalidArgument;
    Sample* const left = channels[0];
    Sample* const right = channels[1];

    // Events are fetched one at a time, each only once the one before it was handled; the
    // list is taken as sorted by offset and nothing looks ahead.
    IEventList* const events = data.inputEvents;
    const int32 eventCount = events != nullptr ? events->getEventCount() : 0;
    Event event{};
    int32 eventIndex = 0;
    bool eventPending = eventCount > 0 && events->getEvent(0, event) == kResultOk;

    // The samples from runStart on are not rendered yet: they make one run for the engine,
    // up to a chunk long. Points for the main values that come due inside it go into
    // runChanges, each with its sample within the run, and reach the engine with the run;
    // the engine applies each one before its sample, as if the run had been cut there.
    // Everything that acts on the voices (an event, a pitch bend, All Notes Off, All Sound
    // Off) first renders the run up to its sample, with the changes due at that sample
    // applied, so that it finds the engine exactly where a sample-by-sample walk would.
    ParameterChange runChanges[kMaxRunChanges];
    int32 changeCount = 0;
    int32 runStart = 0;
    bool silent = true;
    // Both sample sizes share this: the engine renders floats, each stored widened or as it is.
    auto renderUpTo = [&](int32 end) {
        float rendered[Synth::kRunChunk];
        const int32 n = end - runStart;
        synth.renderRun(rendered, n, runChanges, changeCount);
        for (int32 i = 0; i < n; ++i) {
            const float x = rendered[i];
            left[runStart + i] = static_cast<Sample>(x);
            right[runStart + i] = static_cast<Sample>(x);
            silent = silent && x == 0.0f;   // -0.0 counts as silent, NaN does not
        }
        runStart = end;
        changeCount = 0;
    };

    // A point due at sample `at`: a main value joins the run's changes; anything else
    // renders the run up to `at` first.
    auto applyInRun = [&](ParamID id, ParamValue value, int32 at) __attribute__((always_inline)) {
        if (id >= static_cast<uint32>(kNumMainParameters))
            renderUpTo(at);
        applyPoint(id, value, [&](int32 main, double c) __attribute__((always_inline)) {
            runChanges[changeCount++] = {at - runStart, main, c};
            if (changeCount == kMaxRunChanges)
                renderUpTo(at);
        });
    };

    // Between two samples at which a point or an event is due nothing reaches the engine, so
    // the walk jumps from one to the next. The next due sample is the lowest pending offset
    // in the table or of the pending event; all lie beyond the current sample once its walk
    // and events are done (each loop below runs until that holds), so the walk always moves
    // on. Nothing is fetched ahead to find it, and a walk at a sample where nothing is due
    // would call no host object and change nothing.
    for (int32 s = 0; s < numSamples;) {
        // The walk of sample s, entry by entry in table order. It also finds the lowest
        // pending offset (next), the one entry that holds it (lone; none when two share it)
        // and the lowest pending offset of all the other entries (after).
        int32 next = numSamples;
        int32 after = numSamples;
        ParameterQueueEntry* lone = nullptr;
        for (int32 k = 0; k < queueCount; ++k) {
            ParameterQueueEntry& entry = queueTable[k];
            takePoints(entry, s, s, applyInRun);
            if (entry.queue == nullptr)
                continue;
            if (entry.sampleOffset < next) {
                after = next;
                next = entry.sampleOffset;
                lone = &entry;
            } else if (entry.sampleOffset < after) {
                after = entry.sampleOffset;
            }
        }
        while (eventPending && event.sampleOffset <= s) {
            renderUpTo(s);
            handleEvent(event);
            ++eventIndex;
            eventPending = eventIndex < eventCount && events->getEvent(eventIndex, event) == kResultOk;
        }
        const int32 eventNext = eventPending ? event.sampleOffset : numSamples;

        // Up to the next offset of another entry or of the event, only `lone` has points due:
        // the walks of those samples would take its points and nothing else, in the same
        // order, so they are taken here one after another, each at its own sample (as when
        // one parameter is automated on every sample). Within the run's chunk only.
        const int32 chunkEnd = runStart + std::min(Synth::kRunChunk, numSamples - runStart);   // no overflow
        const int32 horizon = std::min({after, eventNext, chunkEnd});
        if (lone != nullptr && next < horizon) {
            takePoints(*lone, next, horizon - 1, applyInRun);
            next = lone->queue != nullptr ? std::min(lone->sampleOffset, after) : after;
        }
        next = std::min(next, eventNext);

        // Whole chunks up to the next due sample render now; the rest of the run waits for
        // what is due there.
        while (next - runStart >= Synth::kRunChunk)
            renderUpTo(runStart + Synth::kRunChunk);
        if (next == numSamples)
            renderUpTo(numSamples);
        s = next;
    }

    bus.silenceFlags = silent ? kBothChannelsSilent : 0;
    return kResultOk;
}

void Processor::applyParameter(ParamID id, ParamValue value)
{
    applyPoint(id, value, [this](int32 main, double c) { synth.params[main] = c; });
}

template <typename SetMainValue>
[[gnu::always_inline]] inline void Processor::applyPoint(ParamID id, ParamValue value, SetMainValue&& setMainValue)
{
    if (!std::isfinite(value))
        return;
    const double c = value > 1.0 ? 1.0 : (value < 0.0 ? 0.0 : value);   // -0.0 passes as is

    // Unsigned differences: an identifier below a base wraps far above the channel count.
    constexpr uint32 kChannels = kNumChannels;
    if (id < static_cast<uint32>(kNumMainParameters)) {
        paramValues[id].store(c, std::memory_order_relaxed);
        setMainValue(static_cast<int32>(id), c);
    } else if (id - kParamPitchBendBase < kChannels) {
        // Plus or minus two semitones; 0.5 gives exactly 1.0.
        synth.pitchBend[id - kParamPitchBendBase] = std::pow(2.0, ((c * 4.0) - 2.0) / 12.0);
    } else if (id - kParamAllNotesOffBase < kChannels) {
        synth.allNotesOff(static_cast<int32>(id - kParamAllNotesOffBase));
    } else if (id - kParamAllSoundOffBase < kChannels) {
        synth.allSoundOff(static_cast<int32>(id - kParamAllSoundOffBase));
    }
}

void Processor::handleEvent(const Event& event)
{
    if (event.busIndex != 0)   // "MIDI In" is the only event bus
        return;
    switch (event.type) {
    case Event::kNoteOnEvent:
        synth.noteOn(event.noteOn.pitch, event.noteOn.velocity, event.noteOn.noteId, event.noteOn.channel);
        break;
    case Event::kNoteOffEvent:
        synth.noteOff(event.noteOff.pitch, event.noteOff.noteId, event.noteOff.channel);
        break;
    default:   // pressure, expression, data, chord, scale...: consumed, not used
        break;
    }
}

} // namespace quilm
