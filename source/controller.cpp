// The controller object itself: creation for the factory and the editor.
// Parameters, MIDI mapping and component state are in controllerparameters.cpp.
#include "controller.h"

#if QUILM_WITH_EDITOR
#include "brandheader.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#endif

#include <cstring>

namespace quilm {

Steinberg::FUnknown* Controller::createInstance(void* /*context*/)
{
    // The new object's count of 1 passes to the caller with this pointer.
    return static_cast<Steinberg::Vst::IEditController*>(new Controller);
}

Steinberg::IPlugView* PLUGIN_API Controller::createView(Steinberg::FIDString name)
{
    if (name == nullptr || std::strcmp(name, Steinberg::Vst::ViewType::kEditor) != 0)
        return nullptr;
#if QUILM_WITH_EDITOR
    try {
        return new VSTGUI::VST3Editor(this, "view", "fenk.uidesc"); // its one reference is the caller's
    } catch (...) { // no memory for the editor: no view, and no exception into the host
        return nullptr;
    }
#else
    return nullptr; // built without the editor layer (QUILM_BUILD_EDITOR off)
#endif
}

VSTGUI::CView* Controller::createCustomView(VSTGUI::UTF8StringPtr name, const VSTGUI::UIAttributes&,
                                            const VSTGUI::IUIDescription*, VSTGUI::VST3Editor*)
{
    if (name == nullptr || std::strcmp(name, "QuilmHeader") != 0)
        return nullptr;
#if QUILM_WITH_EDITOR
    return new BrandHeader;
#else
    return nullptr; // only an editor asks for it, and there is none here
#endif
}

} // namespace quilm
