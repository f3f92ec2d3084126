// Shows a control's value as text; what the text is comes from a function that the owner
// sets (the editor uses the parameter's own text and units).
#pragma once

#include "../ccolor.h"
#include "../cdrawcontext.h"
#include "../cfont.h"
#include "ccontrol.h"

#include <functional>
#include <string>

namespace VSTGUI {

class CParamDisplay : public CControl
{
public:
    using ValueToStringFunction = std::function<std::string(double value)>;

    explicit CParamDisplay(const CRect& size);

    void setValueToStringFunction(ValueToStringFunction function);
    // The text shown for the current value.
    virtual std::string getDisplayText() const;

    void setFont(CFontRef font) { if (font) this->font = font; }
    CFontRef getFont() const { return font; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color) { backColor = color; }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }

    // Background (unless transparent), frame (when its colour is not transparent), text.
    void draw(CDrawContext* context) override;

private:
    ValueToStringFunction valueToString;
    SharedPointer<CFontDesc> font;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kTransparentCColor;
    CColor frameColor = kTransparentCColor;
    CHoriTxtAlign horiAlign = kCenterText;
};

// A fixed text; takes no mouse input.
class CTextLabel : public CParamDisplay
{
public:
    explicit CTextLabel(const CRect& size, UTF8StringPtr text = nullptr);

    void setText(const std::string& newText);
    const std::string& getText() const { return text; }
    std::string getDisplayText() const override { return text; }

private:
    std::string text;
};

} // namespace VSTGUI
