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

    // Applies, entry by entry in table order, every pending point at or before sample s
    // (signed: a negative offset is due at sample 0). A point not yet due holds back only
    // the later points of its own queue.
    auto applyQueuedChanges = [&](int32 s) {
        for (int32 k = 0; k < queueCount; ++k) {
            ParameterQueueEntry& entry = queueTable[k];
            while (entry.queue != nullptr && entry.sampleOffset <= s) {
                applyParameter(entry.queue->getParameterId(), entry.value);
                ++entry.pointIndex;
                if (entry.pointIndex >= entry.queue->getPointCount()
                    || entry.queue->getPoint(entry.pointIndex, entry.sampleOffset, entry.value) != kResultOk)
                    entry.queue = nullptr;   // no further point this block
            }
        }
    };

    // Nothing to render into: the points inside the block still count, all at once; the
    // events are dropped and the engine does not advance. (A negative output count is
    // taken as none rather than trusted.)
    const int32 numSamples = data.numSamples;
    if (numSamples <= 0 || data.numOutputs <= 0 || data.outputs == nullptr) {
        applyQueuedChanges(numSamples > 0 ? numSamples - 1 : 0);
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

    // Between two samples at which a point or an event is due nothing reaches the engine, so
    // the samples up to the next one render as one run. The next due sample is the lowest
    // pending offset in the table or of the pending event; all lie beyond the current sample
    // once its walk and events are done (each loop above runs until that holds), so every
    // run has at least one sample. Nothing is fetched ahead to find it, and a walk at a
    // sample where nothing is due would call no host object and change nothing.
    bool silent = true;
    for (int32 s = 0; s < numSamples;) {
        applyQueuedChanges(s);
        while (eventPending && event.sampleOffset <= s) {
            handleEvent(event);
            ++eventIndex;
            eventPending = eventIndex < eventCount && events->getEvent(eventIndex, event) == kResultOk;
        }

        int32 runEnd = numSamples;
        for (int32 k = 0; k < queueCount; ++k)
            if (queueTable[k].queue != nullptr && queueTable[k].sampleOffset < runEnd)
                runEnd = queueTable[k].sampleOffset;
        if (eventPending && event.sampleOffset < runEnd)
            runEnd = event.sampleOffset;

        // Both sample sizes share this loop: the engine renders floats, each stored widened
        // or as it is. A single sample, as when a point is due on every sample, goes
        // straight from the engine to the output; longer runs through a buffer on the stack.
        auto store = [&](int32 at, float x) {
            left[at] = static_cast<Sample>(x);
            right[at] = static_cast<Sample>(x);
            silent = silent && x == 0.0f;   // -0.0 counts as silent, NaN does not
        };
        if (runEnd - s == 1) {
            store(s, synth.renderSample());
            ++s;
            continue;
        }
        while (s < runEnd) {
            float rendered[Synth::kRunChunk];
            const int32 n = std::min(runEnd - s, Synth::kRunChunk);
            synth.renderRun(rendered, n);
            for (int32 i = 0; i < n; ++i)
                store(s + i, rendered[i]);
            s += n;
        }
    }

    bus.silenceFlags = silent ? kBothChannelsSilent : 0;
    return kResultOk;
}

void Processor::applyParameter(ParamID id, ParamValue value)
{
    if (!std::isfinite(value))
        return;
    const double c = value > 1.0 ? 1.0 : (value < 0.0 ? 0.0 : value);   // -0.0 passes as is

    // Unsigned differences: an identifier below a base wraps far above the channel count.
    constexpr uint32 kChannels = kNumChannels;
    if (id < static_cast<uint32>(kNumMainParameters)) {
        paramValues[id].store(c, std::memory_order_relaxed);
        synth.params[id] = c;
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
