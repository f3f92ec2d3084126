// A host's parameter changes for one block, for tests: queues of points that can refuse
// a point from a chosen index on, and a list of queues that may hold null entries and
// records which queues the plug-in asked for.
#pragma once

#include "hostobject.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <deque>
#include <vector>

namespace quilm::test {

using host::HostObject;

struct ParamPoint
{
    Steinberg::int32 offset;               // sample offset within the block
    Steinberg::Vst::ParamValue value;      // normalized value as sent (not clamped)
};

class ParamValueQueue final : public HostObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue(Steinberg::Vst::ParamID id, std::vector<ParamPoint> points = {})
    : id(id), points(std::move(points)) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(points.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        ++getPointCalls;
        if (index < 0 || index >= getPointCount() || (refuseFrom >= 0 && index >= refuseFrom))
            return Steinberg::kResultFalse;
        sampleOffset = points[index].offset;
        value = points[index].value;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        index = getPointCount();
        points.push_back({sampleOffset, value});
        return Steinberg::kResultOk;
    }

    Steinberg::Vst::ParamID id;
    std::vector<ParamPoint> points;
    Steinberg::int32 refuseFrom = -1;      // getPoint fails for this index and all after it; -1: never
    int getPointCalls = 0;
};

class ParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    // Adds a queue that this object owns; returns it for further setup.
    ParamValueQueue& add(Steinberg::Vst::ParamID id, std::vector<ParamPoint> points = {})
    {
        ParamValueQueue& queue = owned.emplace_back(id, std::move(points));
        queues.push_back(&queue);
        return queue;
    }
    // Adds a null entry: getParameterData gives nullptr for its index.
    void addNull() { queues.push_back(nullptr); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        asked.push_back(index);
        if (index < 0 || index >= getParameterCount())
            return nullptr;
        return queues[index];
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i) {
            if (queues[i] != nullptr && queues[i]->getParameterId() == id) {
                index = static_cast<Steinberg::int32>(i);
                return queues[i];
            }
        }
        index = getParameterCount();
        return &add(id);
    }

    std::vector<Steinberg::Vst::IParamValueQueue*> queues;   // in host order; may hold null
    std::vector<Steinberg::int32> asked;                      // indices passed to getParameterData

private:
    std::deque<ParamValueQueue> owned;                        // stable addresses
};

} // namespace quilm::test
