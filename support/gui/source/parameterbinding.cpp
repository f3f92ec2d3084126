/*
 * Binds controls to one controller parameter. The constructor registers the binding as the
 * parameter's dependent, addControl gives each control the current value, a text function and
 * segment names, and update sends every later change to all controls through showValue. text asks
 * the controller for a value's string and appends the units, and quantize snaps an edit to the
 * parameter's steps. The destructor calls unbind, and the following flag makes sure the binding is
 * removed as a dependent only once.
 */
#include "parameterbinding.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/csegmentbutton.h"

#include "base/source/fstring.h"

#include <cmath>

namespace VSTGUI {
namespace {

std::string toUTF8(const Steinberg::Vst::TChar* text)
{
    Steinberg::String string(text);
    string.toMultiByte(Steinberg::kCP_Utf8);
    // text8 may be null after conversion, in which case the result is an empty string.
    return string.text8() ? string.text8() : "";
}

} // namespace

ParameterBinding::ParameterBinding(Steinberg::Vst::EditController* controller, Steinberg::Vst::Parameter* parameter)
    : controller(controller), parameter(parameter)
{
    parameter->addDependent(this);
    following = true;
}

ParameterBinding::~ParameterBinding()
{
    unbind();
}

void ParameterBinding::unbind()
{
    if (following) {
        parameter->removeDependent(this);
        following = false;
    }
    // The controls may outlive this binding: leave them nothing that points back to it.
    for (auto& control : controls) {
        if (auto* display = control.cast<CParamDisplay>())
            display->setValueToStringFunction(nullptr);
        control->setListener(nullptr);
    }
    controls.clear();
}

void ParameterBinding::addControl(CControl* control)
{
    if (auto* display = dynamic_cast<CParamDisplay*>(control))
        display->setValueToStringFunction([this](double value) { return text(value); });
    const Steinberg::int32 steps = parameter->getInfo().stepCount;
    // k runs from 0 to steps inclusive, so steps 2 gives names for 0, 0.5 and 1, one per segment.
    if (auto* segments = dynamic_cast<CSegmentButton*>(control); segments && segments->getSegmentCount() == 0 && steps > 0) {
        std::vector<std::string> names;
        for (Steinberg::int32 k = 0; k <= steps; ++k)
            names.push_back(text(static_cast<double>(k) / steps));
        segments->setSegmentNames(std::move(names));
    }
    control->setValue(parameter->getNormalized());
    controls.emplace_back(control);
}

double ParameterBinding::quantize(double value) const
{
    const Steinberg::int32 steps = parameter->getInfo().stepCount;
    if (steps <= 0)
        return value;
    // For example, steps 4 and value 0.6 give round(2.4) = 2, so the result is 0.5.
    return std::round(value * steps) / steps;
}

std::string ParameterBinding::text(double value) const
{
    Steinberg::Vst::String128 string{};
    // If the controller fails, the result is empty and no units are added either.
    if (controller->getParamStringByValue(getID(), value, string) != Steinberg::kResultOk)
        return {};
    std::string result = toUTF8(string);
    const std::string units = toUTF8(parameter->getInfo().units);
    if (!units.empty())
        result += " " + units;
    return result;
}

void PLUGIN_API ParameterBinding::update(Steinberg::FUnknown*, Steinberg::int32 message)
{
    if (message == IDependent::kChanged)
        showValue();
}

void ParameterBinding::showValue()
{
    const double value = parameter->getNormalized();
    for (auto& control : controls) {
        control->setValue(value);
        control->invalid(); // the text may change with the value even when the position does not
    }
}

} // namespace VSTGUI
