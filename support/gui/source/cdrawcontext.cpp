/*
 * A base draw context that only keeps state: colours, line width, font, offset and clip. Its
 * drawing calls do nothing and createGraphicsPath returns null, so subclasses produce the output
 * and read this state back through the getters.
 */
#include "vstgui/lib/cdrawcontext.h"

namespace VSTGUI {

CDrawContext::CDrawContext() : font(makeOwned<CFontDesc>()) {}

CDrawContext::~CDrawContext() noexcept = default;

CGraphicsPath* CDrawContext::createGraphicsPath()
{
    return nullptr; // no device to draw a path on
}

void CDrawContext::drawGraphicsPath(CGraphicsPath*, PathDrawMode, CGraphicsTransform*) {}

void CDrawContext::setFillColor(const CColor& color)
{
    fillColor = color;
}

void CDrawContext::setFrameColor(const CColor& color)
{
    frameColor = color;
}

void CDrawContext::setFontColor(const CColor& color)
{
    fontColor = color;
}

void CDrawContext::setLineWidth(CCoord width)
{
    lineWidth = width;
}

void CDrawContext::setFont(const CFontRef newFont)
{
    // A null font is ignored, so the font set up in the constructor is never replaced by null.
    if (newFont)
        font = newFont;
}

void CDrawContext::drawLine(const CPoint&, const CPoint&) {}

void CDrawContext::drawRect(const CRect&, CDrawStyle) {}

void CDrawContext::drawEllipse(const CRect&, CDrawStyle) {}

void CDrawContext::drawString(UTF8StringPtr, const CRect&, CHoriTxtAlign) {}

CCoord CDrawContext::getStringWidth(UTF8StringPtr)
{
    return 0;
}

void CDrawContext::setOffset(const CPoint& newOffset)
{
    offset = newOffset;
}

void CDrawContext::setClipRect(const CRect& rect)
{
    // The clip is stored in device coordinates, and getClipRect subtracts whatever offset is
    // current at the time of reading. A clip of 0..10 set at offset 5 is stored as 5..15. It reads
    // back as 0..10 while the offset stays 5, but as 5..15 after setOffset to 0.
    clipRect = rect;
    clipRect.offset(offset.x, offset.y);
}

CRect CDrawContext::getClipRect() const
{
    CRect r(clipRect);
    r.offset(-offset.x, -offset.y);
    return r;
}

} // namespace VSTGUI
