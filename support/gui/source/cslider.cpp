/*
 * A horizontal slider. Value 0 puts the handle centre half a handle width in from the left edge,
 * and value 1 puts it the same distance from the right. The filled part runs from the left edge to
 * the handle centre. Mouse down opens an edit gesture, moves and up update the value while it is
 * open, and up or cancel closes it.
 */
#include "vstgui/lib/controls/cslider.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

namespace VSTGUI {

CSlider::CSlider(const CRect& size, IControlListener* listener, int32_t tag) : CControl(size, listener, tag) {}

double CSlider::valueAt(CCoord x) const
{
    const CRect& size = getViewSize();
    // Travel is the distance the handle centre can move.
    const CCoord travel = size.getWidth() - kHandleWidth;
    // A slider no wider than its handle maps every point to 0 instead of dividing by zero or a
    // negative travel.
    if (travel <= 0)
        return 0;
    // If the handle were 10 wide on a slider spanning 0..110, travel would be 100, and x = 55
    // would give (55 - 5) / 100 = 0.5.
    return std::clamp((x - size.left - kHandleWidth / 2) / travel, 0.0, 1.0);
}

void CSlider::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    context->setFillColor(backColor);
    context->drawRect(size, CDrawContext::kDrawFilled);
    const CCoord handleX = size.left + kHandleWidth / 2 + getValue() * (size.getWidth() - kHandleWidth);
    CRect valuePart(size.left, size.top, handleX, size.bottom);
    context->setFillColor(valueColor);
    context->drawRect(valuePart, CDrawContext::kDrawFilled);
    context->setFillColor(kWhiteCColor);
    context->drawRect(CRect(handleX - kHandleWidth / 2, size.top, handleX + kHandleWidth / 2, size.bottom),
                      CDrawContext::kDrawFilled);
    context->setLineWidth(1);
    context->setFrameColor(frameColor);
    context->drawRect(size, CDrawContext::kDrawStroked);
    setDirty(false);
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    beginEdit();
    setValueByUser(valueAt(where.x));
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState&)
{
    // Moves without an open gesture are ignored.
    if (!isEditing())
        return kMouseEventNotHandled;
    setValueByUser(valueAt(where.x));
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint& where, const CButtonState&)
{
    if (!isEditing())
        return kMouseEventNotHandled;
    setValueByUser(valueAt(where.x));
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseCancel()
{
    // endEdit does nothing when no gesture is open, so a stray cancel sends no notification.
    endEdit();
    return kMouseEventHandled;
}

} // namespace VSTGUI
