#pragma once

namespace VSTGUI {

class CControl;

// Told of a control's edits: begin, one or more value changes, end. A control calls these only
// for changes the user makes, never for CControl::setValue.
class IControlListener
{
public:
    virtual ~IControlListener() noexcept = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual void controlBeginEdit(CControl*) {}
    virtual void controlEndEdit(CControl*) {}
};

} // namespace VSTGUI
