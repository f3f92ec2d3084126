/*
 * Draws a control's value as text. An optional background fill and a one-pixel frame are each
 * skipped when their colour is fully transparent. The text then comes from the value-to-string
 * function, or is the value printed with two decimals when none is set. CTextLabel starts with
 * mouse input turned off and repaints only when its text changes.
 */
#include "vstgui/lib/controls/cparamdisplay.h"

#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size) : CControl(size), font(makeOwned<CFontDesc>()) {}

void CParamDisplay::setValueToStringFunction(ValueToStringFunction function)
{
    valueToString = std::move(function);
    invalid();
}

std::string CParamDisplay::getDisplayText() const
{
    if (valueToString)
        return valueToString(getValue());
    char text[32];
    // A value of 0.5 prints as "0.50"; the buffer bounds the output at 31 characters.
    std::snprintf(text, sizeof(text), "%.2f", getValue());
    return text;
}

void CParamDisplay::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    if (backColor.alpha != 0) {
        context->setFillColor(backColor);
        context->drawRect(size, CDrawContext::kDrawFilled);
    }
    if (frameColor.alpha != 0) {
        context->setLineWidth(1);
        context->setFrameColor(frameColor);
        context->drawRect(size, CDrawContext::kDrawStroked);
    }
    const std::string text = getDisplayText();
    // An empty string skips the font and text calls entirely.
    if (!text.empty()) {
        CRect textRect(size);
        textRect.inset(3, 0); // keep left- and right-aligned text off the frame
        context->setFont(font);
        context->setFontColor(fontColor);
        context->drawString(text.c_str(), textRect, horiAlign);
    }
    setDirty(false);
}

// A null text pointer is stored as an empty string.
CTextLabel::CTextLabel(const CRect& size, UTF8StringPtr text) : CParamDisplay(size), text(text ? text : "")
{
    setMouseEnabled(false);
}

void CTextLabel::setText(const std::string& newText)
{
    if (text == newText)
        return;
    text = newText;
    invalid();
}

} // namespace VSTGUI
