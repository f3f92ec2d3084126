// A host's event list for one block, for tests: it can fail every fetch from a chosen
// index on, and counts the fetches.
#pragma once

#include "eventlist.h"

#include <vector>

namespace quilm::test {

using host::noteOffEvent;
using host::noteOnEvent;

class EventList : public host::EventList
{
public:
    using host::EventList::EventList;

    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        ++getEventCountCalls;
        return host::EventList::getEventCount();
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        ++getEventCalls;
        if (failFrom >= 0 && index >= failFrom)
            return Steinberg::kResultFalse;
        return host::EventList::getEvent(index, event);
    }

    Steinberg::int32 failFrom = -1;               // getEvent fails for this index and all after it; -1: never
    int getEventCountCalls = 0;
    int getEventCalls = 0;
};

} // namespace quilm::test
