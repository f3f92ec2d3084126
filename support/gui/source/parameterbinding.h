// Ties the controls of one tag to the controller's parameter of that id (private to the editor
// layer): controls follow the parameter as one of its dependents, and the binding knows the
// parameter's text, units and steps for the controls.
#pragma once

#include "vstgui/lib/controls/ccontrol.h"

#include "base/source/fobject.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <string>
#include <vector>

namespace VSTGUI {

class ParameterBinding : public Steinberg::FObject
{
public:
    ParameterBinding(Steinberg::Vst::EditController* controller, Steinberg::Vst::Parameter* parameter);
    ~ParameterBinding() override;

    Steinberg::Vst::ParamID getID() const { return parameter->getInfo().id; }
    // Shows the parameter in control: its value now and from now on, its text in a value display,
    // its steps as the segments of a segment button that the description left unnamed.
    void addControl(CControl* control);
    // Stops following the parameter and lets go of the controls.
    void unbind();

    // The value an edit of value sends: a stepped parameter's nearest step.
    double quantize(double value) const;
    // The parameter's text for value, then its units after a blank when it has any.
    std::string text(double value) const;

    // IDependent: the parameter changed.
    void PLUGIN_API update(Steinberg::FUnknown* changedUnknown, Steinberg::int32 message) override;

private:
    void showValue();

    Steinberg::Vst::EditController* controller; // outlives the editor's bindings
    Steinberg::IPtr<Steinberg::Vst::Parameter> parameter;
    std::vector<SharedPointer<CControl>> controls;
    bool following = false;
};

} // namespace VSTGUI
