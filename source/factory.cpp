// The module's entry for a VST 3 host: GetPluginFactory hands out the class factory with the
// maker's information and the instrument's two classes, the processor and its controller.
#include "controller.h"
#include "definitions.h"
#include "processor.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <new>

namespace {

constexpr const char* kVendor = "QUILM";
constexpr const char* kVendorUrl = "https://quilm.example";
constexpr const char* kVendorEmail = "";
constexpr const char* kClassVersion = "0.1.0";
// The SDK version the instrument reports to hosts, fixed here rather than taken from the
// SDK headers it happens to be built against (Debian's package is older).
constexpr const char* kReportedSdkVersion = "VST 3.8.0";

} // namespace

namespace Steinberg {
IPluginFactory* gPluginFactory = nullptr;
}

// Hosts call this from their main thread only, so the check-and-create needs no lock. The
// returned reference belongs to the caller; the factory lives until the last one is released.
Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace Steinberg;

    if (gPluginFactory)
    {
        gPluginFactory->addRef();
        return gPluginFactory;
    }

    static const PFactoryInfo factoryInfo(kVendor, kVendorUrl, kVendorEmail, PFactoryInfo::kUnicode);
    auto* factory = new (std::nothrow) CPluginFactory(factoryInfo);
    if (!factory)
        return nullptr;
    gPluginFactory = factory;

    // The records are built once per load of the module, on the first call that creates a
    // factory (thread-safe static initialisation), and registered as they are with every
    // later factory. INLINE_UID_FROM_FUID lays the identifier's words out in the platform's
    // byte order, the order hosts compute from it.
    static const TUID processorCid = INLINE_UID_FROM_FUID(quilm::kProcessorUID);
    static const PClassInfo2 processorClass(processorCid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                            "QUILM FENK", Vst::kDistributable, Vst::PlugType::kInstrumentSynth,
                                            nullptr, kClassVersion, kReportedSdkVersion);
    factory->registerClass(&processorClass, quilm::Processor::createInstance);

    static const TUID controllerCid = INLINE_UID_FROM_FUID(quilm::kControllerUID);
    static const PClassInfo2 controllerClass(controllerCid, PClassInfo::kManyInstances,
                                             kVstComponentControllerClass, "QUILM FENK Controller", 0, nullptr,
                                             nullptr, kClassVersion, kReportedSdkVersion);
    factory->registerClass(&controllerClass, quilm::Controller::createInstance);

    return factory;
}
