// A draw context that draws with cairo: onto an X11 window's surface while painting, or onto
// an image (COffscreenContext).
#pragma once

#include "cdrawcontext.h"

typedef struct _cairo cairo_t;

namespace VSTGUI {

class CCairoDrawContext : public CDrawContext
{
public:
    // Draws through cr, which the context references for its life. Device coordinates are cr's
    // user coordinates at construction.
    explicit CCairoDrawContext(cairo_t* cr);
    ~CCairoDrawContext() noexcept override;

    cairo_t* getCairo() const { return cr; }

    CGraphicsPath* createGraphicsPath() override;
    void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
                          CGraphicsTransform* transformation = nullptr) override;
    void drawLine(const CPoint& start, const CPoint& end) override;
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign align = kCenterText) override;
    CCoord getStringWidth(UTF8StringPtr string) override;
    void setOffset(const CPoint& offset) override;
    void setClipRect(const CRect& rect) override;

private:
    void setSourceColor(const CColor& color);
    void fillAndStroke(CDrawStyle style);
    void selectFont();

    cairo_t* cr;
};

} // namespace VSTGUI
