// Base for host-side objects that tests build on the stack or keep in containers: the test
// owns them, so reference counting does nothing, and queryInterface answers FUnknown and
// the one interface the object implements.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace quilm::test {

template <class Interface>
class HostObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;
        if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Interface::iid)) {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace quilm::test
