/*
 * Keeps a control's value in the range 0..1 and reports user changes to its listener. setValue
 * drops non-finite input, clamps and repaints only on change. setValueByUser also sends
 * valueChanged, but only when the stored value really moved. beginEdit and endEdit bracket one
 * gesture, and repeated calls to either are ignored.
 */
#include "vstgui/lib/controls/ccontrol.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag)
    : CView(size), listener(listener), tag(tag)
{
}

CControl::~CControl() noexcept = default;

void CControl::setValue(double newValue)
{
    if (!std::isfinite(newValue))
        return;
    newValue = std::clamp(newValue, 0.0, 1.0);
    if (newValue == value)
        return;
    value = newValue;
    invalid();
}

void CControl::beginEdit()
{
    if (editing)
        return;
    editing = true;
    if (listener)
        listener->controlBeginEdit(this);
}

void CControl::endEdit()
{
    if (!editing)
        return;
    editing = false;
    if (listener)
        listener->controlEndEdit(this);
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
}

void CControl::setValueByUser(double newValue)
{
    const double old = value;
    setValue(newValue);
    if (value != old)
        valueChanged();
}

} // namespace VSTGUI
