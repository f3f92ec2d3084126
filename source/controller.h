// The instrument's edit controller: declares the 54 parameters, maps MIDI pitch bend and
// controllers 123 and 120 onto the hidden per-channel parameters, follows the processor's
// state and creates the editor. A thin layer over the SDK's EditControllerEx1: everything
// not declared here keeps the base classes' behaviour.
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "vstgui/plugin-bindings/vst3editordelegate.h"

namespace quilm {

// VST3EditorDelegate is a public base so that an editor created with this object as its
// EditController finds its delegate by a run-time type query; it is not a queryInterface answer.
class Controller : public Steinberg::Vst::EditControllerEx1,
                   public Steinberg::Vst::IMidiMapping,
                   public VSTGUI::VST3EditorDelegate
{
public:
    Controller() = default;

    // For the class factory: a new controller's IEditController interface, carrying the one
    // reference that the factory takes over. The context is not used.
    static Steinberg::FUnknown* createInstance(void* context);

    // IPluginBase / IEditController (controllerparameters.cpp)
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;

    // IEditController: the editor for the view type "editor", nullptr for any other name.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // VST3EditorDelegate: a new header view for the custom view name "QuilmHeader" (whole name,
    // with case), its one reference passing to the editor; nullptr for any other name or none.
    // Only the name is looked at.
    VSTGUI::CView* createCustomView(VSTGUI::UTF8StringPtr name, const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description,
                                    VSTGUI::VST3Editor* editor) override;

    // IMidiMapping (controllerparameters.cpp)
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                              Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // IMidiMapping first, then everything EditControllerEx1 answers; one reference count (FObject's)
    // for every interface pointer. No OBJ_METHODS on purpose: the class keeps the base's class
    // name, so FObject::isA answers "EditControllerEx1".
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)
};

} // namespace quilm
