// Base for the objects a host hands the plug-in and keeps itself (on the stack, as members or
// in containers): the host owns them and outlives every use the plug-in may make of them, so
// reference counting does nothing, and queryInterface answers FUnknown and the one interface
// the object implements.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace quilm::host {

template <class Interface>
class HostObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        if (iid != nullptr && (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Interface::iid))) {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace quilm::host
