#include "vstgui/lib/gdidrawcontext.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace VSTGUI {

namespace {

// GDI draws on whole pixels: a coordinate rounds to the nearest one, halves upwards on both
// sides of 0, so that moving a drawing by whole pixels never changes its shape. GDI takes
// coordinates of at most 27 bits; anything further out (or not a number) is off every device.
LONG toPixel(CCoord value)
{
    constexpr CCoord kLimit = (1 << 27) - 1;
    if (std::isnan(value))
        return 0;
    return static_cast<LONG>(std::floor(std::clamp(value, -kLimit, kLimit) + 0.5));
}

COLORREF toColorRef(const CColor& color)
{
    return RGB(color.red, color.green, color.blue);
}

// GDI has no alpha. A fully transparent colour draws nothing, which is exact; every other colour
// is drawn opaque: the editor uses only opaque colours, and transparent ones to mean "none".
bool isVisible(const CColor& color)
{
    return color.alpha != 0;
}

std::wstring toWide(UTF8StringPtr text)
{
    // Invalid UTF-8 comes out as U+FFFD rather than failing.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1)); // without the terminating zero
    return wide;
}

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// The font mapper's family for a name that the system may not have ("Sans" on Windows): a
// sans-serif face unless the name says serif or monospace.
BYTE familyOf(const std::string& name)
{
    if (contains(name, "Mono") || contains(name, "mono"))
        return FF_MODERN | FIXED_PITCH;
    if ((contains(name, "Serif") || contains(name, "serif")) && !contains(name, "Sans") && !contains(name, "sans"))
        return FF_ROMAN | VARIABLE_PITCH;
    return FF_SWISS | VARIABLE_PITCH;
}

} // namespace

// The pens, brush and font made for dc. Each is made again only when what it draws with changes
// (the header view draws 114 lines of one colour and width per paint), selected while it is in
// use, and deleted once it is replaced or dc has its own objects back.
struct CGdiDrawContext::Objects
{
    HPEN pen = nullptr;
    COLORREF penColor = 0;
    LONG penWidth = 0;

    HBRUSH brush = nullptr;
    COLORREF brushColor = 0;

    HFONT font = nullptr;
    std::string fontName;
    CCoord fontSize = 0;
    int32_t fontStyle = 0;

    HRGN ownClip = nullptr; // dc's clip region when the context was made; nullptr: none

    ~Objects()
    {
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush),
                               static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(ownClip)})
            if (object)
                DeleteObject(object);
    }

    // Selects object and deletes the one of ours it replaces (selected first, so that the old
    // one is no longer in dc when it goes).
    template <class Handle>
    static void replace(HDC dc, Handle& slot, Handle object)
    {
        SelectObject(dc, object);
        if (slot)
            DeleteObject(slot);
        slot = object;
    }

    // A solid pen width pixels wide (at least 1) with flat ends and mitred joins, like the cairo
    // context's lines: a line from a to b covers a to b and no further.
    void usePen(HDC dc, const CColor& color, CCoord width)
    {
        const COLORREF ref = toColorRef(color);
        const LONG pixels = std::max<LONG>(1, toPixel(width));
        if (!pen || ref != penColor || pixels != penWidth) {
            LOGBRUSH solid{BS_SOLID, ref, 0};
            HPEN made = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                     static_cast<DWORD>(pixels), &solid, 0, nullptr);
            if (!made)
                return;
            replace(dc, pen, made);
            penColor = ref;
            penWidth = pixels;
        }
        SelectObject(dc, pen);
    }

    // Fills without an outline: GDI then fills a shape's pixels whose centres lie inside it,
    // the right and bottom edges left out, as cairo does for shapes on whole pixels.
    void useNoPen(HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); }

    HBRUSH useBrush(HDC dc, const CColor& color)
    {
        const COLORREF ref = toColorRef(color);
        if (!brush || ref != brushColor) {
            HBRUSH made = CreateSolidBrush(ref);
            if (!made)
                return nullptr;
            replace(dc, brush, made);
            brushColor = ref;
        }
        SelectObject(dc, brush);
        return brush;
    }

    void useNoBrush(HDC dc) { SelectObject(dc, GetStockObject(NULL_BRUSH)); }

    // desc's face at desc's size in pixels (the em height, as cairo's font size), antialiased.
    bool useFont(HDC dc, const CFontDesc& desc)
    {
        if (!font || desc.getName() != fontName || desc.getSize() != fontSize || desc.getStyle() != fontStyle) {
            std::wstring face = toWide(desc.getName().c_str());
            face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
            HFONT made = CreateFontW(-std::max<LONG>(1, toPixel(desc.getSize())), 0, 0, 0,
                                     (desc.getStyle() & kBoldFace) ? FW_BOLD : FW_NORMAL,
                                     (desc.getStyle() & kItalicFace) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                     familyOf(desc.getName()), face.c_str());
            if (!made)
                return false;
            replace(dc, font, made);
            fontName = desc.getName();
            fontSize = desc.getSize();
            fontStyle = desc.getStyle();
        }
        SelectObject(dc, font);
        return true;
    }
};

CGdiDrawContext::CGdiDrawContext(HDC dc) : dc(dc), savedState(SaveDC(dc)), objects(std::make_unique<Objects>())
{
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (clip && GetClipRgn(dc, clip) == 1)
        objects->ownClip = clip;
    else if (clip)
        DeleteObject(clip);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    SetMiterLimit(dc, 10.0f, nullptr); // cairo's limit
}

CGdiDrawContext::~CGdiDrawContext() noexcept
{
    // dc gets its own objects, clip and modes back; then ours can be deleted (objects' destructor).
    RestoreDC(dc, savedState);
}

namespace {

// Where a point of the current user coordinates lands on the device.
POINT toDevice(const CPoint& p, const CPoint& offset)
{
    return {toPixel(p.x + offset.x), toPixel(p.y + offset.y)};
}

RECT toDevice(const CRect& r, const CPoint& offset)
{
    return {toPixel(r.left + offset.x), toPixel(r.top + offset.y), toPixel(r.right + offset.x),
            toPixel(r.bottom + offset.y)};
}

// A path's figures in device pixels: points, and per figure its number of points and whether
// it was closed. Follows cairo's reading: an edge without a current point starts a figure there,
// and an edge after a closed figure starts a new one at that figure's first point.
struct DeviceFigures
{
    std::vector<POINT> points;
    std::vector<INT> counts;
    std::vector<bool> closed;

    DeviceFigures(const CGraphicsPath& path, const CGraphicsTransform* transformation, const CPoint& offset)
    {
        size_t figureStart = 0;
        for (const auto& element : path.getElements()) {
            if (element.type == CGraphicsPath::Element::kCloseSubpath) {
                if (!counts.empty())
                    closed.back() = true;
                continue;
            }
            const POINT p =
                toDevice(transformation ? transformation->transform(element.point) : element.point, offset);
            if (element.type == CGraphicsPath::Element::kLine && !counts.empty() && closed.back()) {
                const POINT first = points[figureStart];
                begin(first, figureStart);
            }
            if (element.type == CGraphicsPath::Element::kBeginSubpath || counts.empty())
                begin(p, figureStart);
            else {
                points.push_back(p);
                ++counts.back();
            }
        }
    }

    void begin(const POINT& p, size_t& figureStart)
    {
        figureStart = points.size();
        points.push_back(p);
        counts.push_back(1);
        closed.push_back(false);
    }
};

} // namespace

CGraphicsPath* CGdiDrawContext::createGraphicsPath()
{
    return new CGraphicsPath;
}

void CGdiDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* transformation)
{
    if (!path)
        return;
    const DeviceFigures figures(*path, transformation, getOffset());
    if (mode == kPathStroked) {
        if (!isVisible(getFrameColor()))
            return;
        objects->usePen(dc, getFrameColor(), getLineWidth());
        // One GDI path, so that the corners of each figure (its closing one too) are joined.
        BeginPath(dc);
        size_t first = 0;
        for (size_t i = 0; i < figures.counts.size(); ++i) {
            const DWORD count = static_cast<DWORD>(figures.counts[i]);
            MoveToEx(dc, figures.points[first].x, figures.points[first].y, nullptr);
            if (count > 1)
                PolylineTo(dc, &figures.points[first + 1], count - 1);
            if (figures.closed[i])
                CloseFigure(dc);
            first += count;
        }
        EndPath(dc);
        StrokePath(dc);
        return;
    }
    if (!isVisible(getFillColor()))
        return;
    // Figures of fewer than three points enclose nothing; every figure is closed for filling.
    std::vector<POINT> points;
    std::vector<INT> counts;
    size_t first = 0;
    for (INT count : figures.counts) {
        if (count >= 3) {
            points.insert(points.end(), figures.points.begin() + static_cast<ptrdiff_t>(first),
                          figures.points.begin() + static_cast<ptrdiff_t>(first + static_cast<size_t>(count)));
            counts.push_back(count);
        }
        first += static_cast<size_t>(count);
    }
    if (counts.empty())
        return;
    SetPolyFillMode(dc, mode == kPathFilledEvenOdd ? ALTERNATE : WINDING);
    objects->useNoPen(dc);
    if (objects->useBrush(dc, getFillColor()))
        PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
}

void CGdiDrawContext::drawLine(const CPoint& start, const CPoint& end)
{
    if (!isVisible(getFrameColor()))
        return;
    objects->usePen(dc, getFrameColor(), getLineWidth());
    const POINT a = toDevice(start, getOffset());
    const POINT b = toDevice(end, getOffset());
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

void CGdiDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    const RECT r = toDevice(rect, getOffset());
    if (style != kDrawStroked && isVisible(getFillColor())) {
        if (HBRUSH brush = objects->useBrush(dc, getFillColor()))
            FillRect(dc, &r, brush);
    }
    if (style == kDrawFilled || !isVisible(getFrameColor()))
        return;
    // The frame lies inside the rectangle, lineWidth pixels wide, as four filled bands.
    HBRUSH brush = objects->useBrush(dc, getFrameColor());
    if (!brush)
        return;
    const LONG w = std::max<LONG>(1, toPixel(getLineWidth()));
    const RECT bands[] = {{r.left, r.top, r.right, std::min(r.top + w, r.bottom)},
                          {r.left, std::max(r.bottom - w, r.top), r.right, r.bottom},
                          {r.left, r.top, std::min(r.left + w, r.right), r.bottom},
                          {std::max(r.right - w, r.left), r.top, r.right, r.bottom}};
    for (const RECT& band : bands)
        if (band.left < band.right && band.top < band.bottom)
            FillRect(dc, &band, brush);
}

void CGdiDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    if (rect.isEmpty())
        return;
    if (style != kDrawStroked && isVisible(getFillColor()) && objects->useBrush(dc, getFillColor())) {
        // Without a pen GDI leaves out the right and bottom pixel; the box grows by one for them.
        const RECT r = toDevice(rect, getOffset());
        objects->useNoPen(dc);
        Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    }
    if (style == kDrawFilled || !isVisible(getFrameColor()))
        return;
    // The outline is centred on the rectangle inset by half the line, so it stays inside.
    CRect inner(rect);
    inner.inset(getLineWidth() / 2, getLineWidth() / 2);
    const RECT r = toDevice(inner, getOffset());
    objects->usePen(dc, getFrameColor(), getLineWidth());
    objects->useNoBrush(dc);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void CGdiDrawContext::drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign align)
{
    if (!string || !*string || !isVisible(getFontColor()) || !objects->useFont(dc, getFont()))
        return;
    const std::wstring text = toWide(string);
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent) ||
        !GetTextMetricsW(dc, &metrics))
        return;
    CCoord x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - extent.cx) / 2;
    else if (align == kRightText)
        x = rect.right - extent.cx;
    // Baseline so that the font's ascent and descent sit centred in the rectangle.
    const CCoord y = rect.top + (rect.getHeight() + metrics.tmAscent - metrics.tmDescent) / 2;
    const POINT origin = toDevice({x, y}, getOffset());
    SetTextColor(dc, toColorRef(getFontColor()));
    TextOutW(dc, origin.x, origin.y, text.c_str(), static_cast<int>(text.size()));
}

CCoord CGdiDrawContext::getStringWidth(UTF8StringPtr string)
{
    if (!string || !*string || !objects->useFont(dc, getFont()))
        return 0;
    const std::wstring text = toWide(string);
    SIZE extent{};
    if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent))
        return 0;
    return extent.cx;
}

void CGdiDrawContext::setClipRect(const CRect& rect)
{
    CDrawContext::setClipRect(rect);
    // Back to dc's own clip, then cut down to the new rectangle: a larger rectangle after a
    // smaller one widens the clip again.
    SelectClipRgn(dc, objects->ownClip);
    const RECT r = toDevice(getClipRect(), getOffset());
    IntersectClipRect(dc, r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom));
}

} // namespace VSTGUI
