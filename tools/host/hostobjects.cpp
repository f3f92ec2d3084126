#include "hostobjects.h"

namespace quilm::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Answers FUnknown and the one interface `Interface` of a host object.
template <typename Interface>
tresult answerQuery(Interface* self, const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (iid && (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid)))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    const char text[] = "quilm-host";
    static_assert(sizeof text <= sizeof(String128) / sizeof(TChar), "fits a String128");
    for (size_t i = 0; i < sizeof text; ++i)
        name[i] = static_cast<TChar>(text[i]);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    if (obj)
        *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    return answerQuery<IHostApplication>(this, iid, obj);
}

Event noteOnEvent(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId)
{
    Event e {};
    e.type = Event::kNoteOnEvent;
    e.sampleOffset = sampleOffset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = noteId;
    return e;
}

Event noteOffEvent(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId)
{
    Event e {};
    e.type = Event::kNoteOffEvent;
    e.sampleOffset = sampleOffset;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = noteId;
    return e;
}

int32 PLUGIN_API EventList::getEventCount()
{
    return static_cast<int32>(events.size());
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || static_cast<size_t>(index) >= events.size())
        return kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
    events.push_back(e);
    return kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID iid, void** obj)
{
    return answerQuery<IEventList>(this, iid, obj);
}

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return static_cast<int32>(points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    index = static_cast<int32>(points.size());
    points.push_back({sampleOffset, value});
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    return answerQuery<IParamValueQueue>(this, iid, obj);
}

void ParameterChanges::add(ParamID id, int32 sampleOffset, ParamValue value)
{
    int32 index = 0;
    int32 pointIndex = 0;
    addParameterData(id, index)->addPoint(sampleOffset, value, pointIndex);
}

int32 PLUGIN_API ParameterChanges::getParameterCount()
{
    return static_cast<int32>(queues.size());
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= queues.size())
        return nullptr;
    return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i].id == id)
        {
            index = static_cast<int32>(i);
            return &queues[i];
        }
    }
    index = static_cast<int32>(queues.size());
    return &queues.emplace_back(id);
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answerQuery<IParameterChanges>(this, iid, obj);
}

} // namespace quilm::host
