// A host's event list for one block, for tests: it can fail every fetch from a chosen
// index on, and counts the fetches.
#pragma once

#include "hostobject.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace quilm::test {

inline Steinberg::Vst::Event noteOnEvent(Steinberg::int32 offset, Steinberg::int16 pitch, float velocity = 1.0f,
                                         Steinberg::int32 noteId = -1, Steinberg::int16 channel = 0)
{
    Steinberg::Vst::Event event{};
    event.sampleOffset = offset;
    event.type = Steinberg::Vst::Event::kNoteOnEvent;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = noteId;
    event.noteOn.channel = channel;
    return event;
}

inline Steinberg::Vst::Event noteOffEvent(Steinberg::int32 offset, Steinberg::int16 pitch,
                                          Steinberg::int32 noteId = -1, Steinberg::int16 channel = 0)
{
    Steinberg::Vst::Event event{};
    event.sampleOffset = offset;
    event.type = Steinberg::Vst::Event::kNoteOffEvent;
    event.noteOff.pitch = pitch;
    event.noteOff.noteId = noteId;
    event.noteOff.channel = channel;
    return event;
}

class EventList : public HostObject<Steinberg::Vst::IEventList>
{
public:
    EventList() = default;
    explicit EventList(std::vector<Steinberg::Vst::Event> events) : events(std::move(events)) {}

    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        ++getEventCountCalls;
        return static_cast<Steinberg::int32>(events.size());
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        ++getEventCalls;
        if (index < 0 || index >= static_cast<Steinberg::int32>(events.size()) || (failFrom >= 0 && index >= failFrom))
            return Steinberg::kResultFalse;
        event = events[index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& event) override
    {
        events.push_back(event);
        return Steinberg::kResultOk;
    }

    std::vector<Steinberg::Vst::Event> events;   // in list order
    Steinberg::int32 failFrom = -1;               // getEvent fails for this index and all after it; -1: never
    int getEventCountCalls = 0;
    int getEventCalls = 0;
};

} // namespace quilm::test
