// A draw context that draws with Windows GDI through a device context: a window's back buffer
// while painting, or a DIB section (COffscreenContext on Windows).
#pragma once

#include "cdrawcontext.h"

#include <memory>

// Windows' own declaration of HDC (a STRICT handle), so that this header needs no <windows.h>.
struct HDC__;
typedef struct HDC__* HDC;

namespace VSTGUI {

class CGdiDrawContext : public CDrawContext
{
public:
    // Draws through dc, which the caller owns and keeps alive for the context's life. Device
    // coordinates are dc's logical coordinates at construction. dc's state (objects, clip,
    // modes) is saved here and restored when the context is destroyed.
    explicit CGdiDrawContext(HDC dc);
    ~CGdiDrawContext() noexcept override;

    HDC getHDC() const { return dc; }

    CGraphicsPath* createGraphicsPath() override;
    void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
                          CGraphicsTransform* transformation = nullptr) override;
    void drawLine(const CPoint& start, const CPoint& end) override;
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign align = kCenterText) override;
    CCoord getStringWidth(UTF8StringPtr string) override;
    void setClipRect(const CRect& rect) override;

private:
    struct Objects; // the pens, brushes and font made for dc, kept while they are asked for again

    HDC dc;
    int savedState;
    std::unique_ptr<Objects> objects;
};

} // namespace VSTGUI
