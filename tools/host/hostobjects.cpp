/*
 * Implements the host objects handed to the plug-in: a host application that only names itself,
 * and per-block parameter queues kept in insertion order, with lookup by parameter id done by
 * linear search.
 */
#include "hostobjects.h"

namespace quilm::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    // sizeof text counts the terminating null, so the loop below copies it too and the plug-in
    // gets a terminated string.
    const char text[] = "quilm-host";
    static_assert(sizeof text <= sizeof(String128) / sizeof(TChar), "fits a String128");
    for (size_t i = 0; i < sizeof text; ++i)
        name[i] = static_cast<TChar>(text[i]);
    return kResultOk;
}

// Offers no objects: obj is nulled when given, and kResultFalse tells the plug-in nothing was
// created.
tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    if (obj)
        *obj = nullptr;
    return kResultFalse;
}

int32 PLUGIN_API ParamValueQueue::getPointCount()
{
    return static_cast<int32>(points.size());
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    // Negative or past-the-end indices are refused without touching the out parameters.
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

// Points are appended unsorted; the new point's index is the queue's size before the push, e.g. 0
// for the first point.
tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    index = static_cast<int32>(points.size());
    points.push_back({sampleOffset, value});
    return kResultOk;
}

void ParameterChanges::add(ParamID id, int32 sampleOffset, ParamValue value)
{
    int32 index = 0;
    int32 pointIndex = 0;
    // addParameterData finds or creates the queue for id; the returned indices are not needed
    // here.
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

// A linear search keeps one queue per id; an id seen before returns its existing queue and index,
// so repeated points for one parameter collect in one queue.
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
    // emplace_back on a deque leaves earlier queues where they are, so pointers handed out for
    // this block stay valid.
    return &queues.emplace_back(id);
}

} // namespace quilm::host
