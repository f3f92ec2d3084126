// A block's note events as a host hands them to the plug-in, and the note-on and note-off
// events that go into it.
#pragma once

#include "hostobject.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace quilm::host {

// A note-on at sampleOffset within the block; `noteId` -1 means none.
inline Steinberg::Vst::Event noteOnEvent(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity = 1.0f,
                                         Steinberg::int32 noteId = -1, Steinberg::int16 channel = 0)
{
    Steinberg::Vst::Event event{};
    event.sampleOffset = sampleOffset;
    event.type = Steinberg::Vst::Event::kNoteOnEvent;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = noteId;
    event.noteOn.channel = channel;
    return event;
}

// A note-off (velocity 0) at sampleOffset within the block; `noteId` -1 means none.
inline Steinberg::Vst::Event noteOffEvent(Steinberg::int32 sampleOffset, Steinberg::int16 pitch,
                                          Steinberg::int32 noteId = -1, Steinberg::int16 channel = 0)
{
    Steinberg::Vst::Event event{};
    event.sampleOffset = sampleOffset;
    event.type = Steinberg::Vst::Event::kNoteOffEvent;
    event.noteOff.pitch = pitch;
    event.noteOff.noteId = noteId;
    event.noteOff.channel = channel;
    return event;
}

// The block's events in list order; a fetch outside the list fails with kResultFalse.
class EventList : public HostObject<Steinberg::Vst::IEventList>
{
public:
    EventList() = default;
    explicit EventList(std::vector<Steinberg::Vst::Event> events) : events(std::move(events)) {}

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        if (index < 0 || index >= static_cast<Steinberg::int32>(events.size()))
            return Steinberg::kResultFalse;
        event = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& event) override
    {
        events.push_back(event);
        return Steinberg::kResultOk;
    }

    std::vector<Steinberg::Vst::Event> events;
};

} // namespace quilm::host
