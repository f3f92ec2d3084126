// A horizontal slider: the value grows from left to right. A click moves the value to the
// clicked place and dragging follows the mouse.
#pragma once

#include "../ccolor.h"
#include "ccontrol.h"

namespace VSTGUI {

class CSlider : public CControl
{
public:
    explicit CSlider(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);

    void setBackColor(const CColor& color) { backColor = color; }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setValueColor(const CColor& color) { valueColor = color; }
    const CColor& getValueColor() const { return valueColor; }

    // Track (back colour) with the part up to the value in the value colour, a handle line at
    // the value, and a 1 px frame.
    void draw(CDrawContext* context) override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

    // The value at a horizontal position (parent coordinates), clamped to 0..1.
    double valueAt(CCoord x) const;

private:
    static constexpr CCoord kHandleWidth = 4; // px; the track's ends leave room for the handle

    CColor backColor{40, 40, 48};
    CColor frameColor{90, 90, 100};
    CColor valueColor{120, 200, 255};
};

} // namespace VSTGUI
