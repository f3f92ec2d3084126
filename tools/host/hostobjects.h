// The objects a host hands the plug-in: its own application object (the context given to
// initialize) and, with each block, the block's parameter changes (its note events: eventlist.h).
// The host owns them and outlives every use the plug-in may make of them (hostobject.h).
#pragma once

#include "eventlist.h"
#include "hostobject.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <deque>
#include <vector>

namespace quilm::host {

// The context given to initialize: names the host and creates no objects for the plug-in
// (processor and controller exchange no messages).
class HostApplication final : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
};

// The points of one parameter within a block, in the order they were added.
class ParamValueQueue final : public HostObject<Steinberg::Vst::IParamValueQueue>
{
public:
    struct Point
    {
        Steinberg::int32 sampleOffset;
        Steinberg::Vst::ParamValue value;
    };

    explicit ParamValueQueue(Steinberg::Vst::ParamID id) : id(id) {}

    Steinberg::Vst::ParamID id;
    std::vector<Point> points;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;
};

// One queue per parameter that changes in the block, in the order of first appearance.
class ParameterChanges final : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    // Appends a point to the parameter's queue, creating the queue on its first point.
    void add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
    void clear() { queues.clear(); }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                 Steinberg::int32& index) override;

private:
    std::deque<ParamValueQueue> queues; // a deque: queues handed out keep their address
};

} // namespace quilm::host
