// A row of named segments of which one is selected: with n segments the value of segment k is
// k / (n - 1). A click selects the segment under the mouse as one complete edit.
#pragma once

#include "../ccolor.h"
#include "../cfont.h"
#include "ccontrol.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CSegmentButton : public CControl
{
public:
    explicit CSegmentButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);

    void setSegmentNames(std::vector<std::string> names);
    const std::vector<std::string>& getSegmentNames() const { return names; }
    uint32_t getSegmentCount() const { return static_cast<uint32_t>(names.size()); }
    // The selected segment: the value's nearest segment.
    uint32_t getSelectedSegment() const;
    // The segment's rectangle in parent coordinates (empty past the last segment).
    CRect getSegmentRect(uint32_t index) const;

    void setFont(CFontRef font) { if (font) this->font = font; }
    void setTextColor(const CColor& color) { textColor = color; }
    void setTextColorHighlighted(const CColor& color) { textColorHighlighted = color; }
    void setBackColor(const CColor& color) { backColor = color; }
    void setBackColorHighlighted(const CColor& color) { backColorHighlighted = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    std::vector<std::string> names;
    SharedPointer<CFontDesc> font;
    CColor textColor{200, 200, 210};
    CColor textColorHighlighted{20, 20, 24};
    CColor backColor{40, 40, 48};
    CColor backColorHighlighted{120, 200, 255};
    CColor frameColor{90, 90, 100};
};

} // namespace VSTGUI
