/*
 * A row of equal-width segments that maps the control's 0..1 value to one selected index. With n
 * names, segment i stands for i/(n-1). Drawing fills each segment and highlights the selected one,
 * then separates neighbours with pixel-aligned lines. A left click on an unselected segment sets
 * its value as one complete edit gesture.
 */
#include "vstgui/lib/controls/csegmentbutton.h"

#include "vstgui/lib/cdrawcontext.h"

#include <cmath>

namespace VSTGUI {

CSegmentButton::CSegmentButton(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag), font(makeOwned<CFontDesc>())
{
}

void CSegmentButton::setSegmentNames(std::vector<std::string> newNames)
{
    names = std::move(newNames);
    invalid();
}

uint32_t CSegmentButton::getSelectedSegment() const
{
    // With fewer than two names the only index is 0.
    if (names.size() < 2)
        return 0;
    // Rounds to the nearest index. With 4 names, a value of 0.4 gives lround(1.2) = 1, and 0.5
    // gives lround(1.5) = 2.
    return static_cast<uint32_t>(std::lround(getValue() * static_cast<double>(names.size() - 1)));
}

CRect CSegmentButton::getSegmentRect(uint32_t index) const
{
    // An out-of-range index gets an empty rectangle.
    if (index >= names.size())
        return {};
    const CRect& size = getViewSize();
    // The width is split evenly. For a width of 300 and 3 names each segment is 100 wide, and
    // segment 1 spans left + 100 to left + 200.
    const CCoord width = size.getWidth() / static_cast<CCoord>(names.size());
    return {size.left + width * index, size.top, size.left + width * (index + 1), size.bottom};
}

void CSegmentButton::draw(CDrawContext* context)
{
    const uint32_t selected = getSelectedSegment();
    context->setFont(font);
    context->setLineWidth(1);
    for (uint32_t i = 0; i < names.size(); ++i) {
        const CRect r = getSegmentRect(i);
        context->setFillColor(i == selected ? backColorHighlighted : backColor);
        context->drawRect(r, CDrawContext::kDrawFilled);
        context->setFontColor(i == selected ? textColorHighlighted : textColor);
        context->drawString(names[i].c_str(), r, kCenterText);
        if (i > 0) {
            context->setFrameColor(frameColor);
            // Rounding x and adding 0.5 centres the one-pixel line on a pixel column, so it is not
            // spread over two.
            context->drawLine({std::round(r.left) + 0.5, r.top}, {std::round(r.left) + 0.5, r.bottom});
        }
    }
    context->setFrameColor(frameColor);
    context->drawRect(getViewSize(), CDrawContext::kDrawStroked);
    setDirty(false);
}

CMouseEventResult CSegmentButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton() || names.empty())
        return kMouseEventNotHandled;
    for (uint32_t i = 0; i < names.size(); ++i) {
        if (!getSegmentRect(i).pointInside(where))
            continue;
        const double newValue = names.size() < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(names.size() - 1);
        // Clicking the segment already selected starts no gesture and notifies nothing.
        if (newValue == getValue())
            break; // already selected: no edit
        beginEdit();
        setValueByUser(newValue);
        endEdit();
        break;
    }
    // This result is returned even when no segment was hit or nothing changed. The container stops
    // searching and sends this view no moved or up events.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
