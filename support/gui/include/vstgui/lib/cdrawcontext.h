// Drawing state and operations. This base class has no device: it keeps the drawing state and
// draws nothing (createGraphicsPath gives nullptr). CCairoDrawContext (cairodrawcontext.h, Linux)
// and CGdiDrawContext (gdidrawcontext.h, Windows) draw for real. Every operation is virtual so
// that tests can record what a view draws.
#pragma once

#include "ccolor.h"
#include "cfont.h"
#include "cgraphicspath.h"
#include "cgraphicstransform.h"
#include "crect.h"
#include "vstguibase.h"

namespace VSTGUI {

enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };

class CDrawContext : public CBaseObject
{
public:
    enum PathDrawMode { kPathFilled, kPathFilledEvenOdd, kPathStroked };
    enum CDrawStyle { kDrawStroked, kDrawFilled, kDrawFilledAndStroked };

    CDrawContext();
    ~CDrawContext() noexcept override;

    // A new empty path that the caller owns, or nullptr when this context cannot draw paths.
    virtual CGraphicsPath* createGraphicsPath();
    // kPathFilled fills by the non-zero winding rule; kPathStroked uses the frame colour and
    // line width. transformation, when given, is applied to the path's points.
    virtual void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
                                  CGraphicsTransform* transformation = nullptr);

    virtual void setFillColor(const CColor& color);
    virtual void setFrameColor(const CColor& color);
    virtual void setFontColor(const CColor& color);
    virtual void setLineWidth(CCoord width); // pixels
    virtual void setFont(const CFontRef font);
    const CColor& getFillColor() const { return fillColor; }
    const CColor& getFrameColor() const { return frameColor; }
    const CColor& getFontColor() const { return fontColor; }
    CCoord getLineWidth() const { return lineWidth; }
    const CFontDesc& getFont() const { return *font; }

    virtual void drawLine(const CPoint& start, const CPoint& end);
    virtual void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    virtual void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // One line of UTF-8 text in the font colour, vertically centred in rect.
    virtual void drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign align = kCenterText);
    virtual CCoord getStringWidth(UTF8StringPtr string);

    // Where the drawing of the current view's coordinates lands: device = user + offset.
    // Containers move it while their children draw.
    virtual void setOffset(const CPoint& offset);
    const CPoint& getOffset() const { return offset; }
    // Drawing outside rect (given in current user coordinates) is cut off.
    virtual void setClipRect(const CRect& rect);
    CRect getClipRect() const; // in current user coordinates

private:
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    CCoord lineWidth = 1;
    SharedPointer<CFontDesc> font;
    CPoint offset;
    CRect clipRect{-1e9, -1e9, 1e9, 1e9}; // device coordinates
};

} // namespace VSTGUI
