#include "brandheader.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicspath.h"

#include <cmath>

namespace quilm {

using VSTGUI::CColor;
using VSTGUI::CDrawContext;
using VSTGUI::CGraphicsPath;
using VSTGUI::CPoint;
using VSTGUI::CRect;
using VSTGUI::CVSTGUITimer;
using VSTGUI::SharedPointer;

namespace {

constexpr double kWidth = 684.0;  // px
constexpr double kHeight = 92.0;  // px

// The logotype: design units to pixels, the same scale on both axes (design y grows upwards).
constexpr double kGlyphScale = 0.066;   // px per design unit
constexpr double kGlyphAdvance = 49.0;  // px from one glyph's origin to the next
constexpr double kBaseline = 59.0;      // px below the top edge
constexpr double kGlyphColourOffset = 0.42; // palette entries between neighbouring glyphs

// The square wave under the letters: 57 steps of 12 px, toggling level every third step, so
// a period of 72 px and 10 px high, starting low and ending high on the right edge.
constexpr double kLineWidth = 2.0;  // px
constexpr double kWaveLow = 84.0;   // px below the top edge
constexpr double kWaveHigh = 74.0;  // px below the top edge
constexpr double kWaveStep = 12.0;  // px
constexpr double kWaveLength = kWidth; // px, whatever the view's own width
constexpr int kStepsPerLevel = 3;

// 0.0075 entries every 50 ms: 0.15 entries a second, a full cycle in about 33.3 s.
constexpr VSTGUI::uint32_t kTimerPeriod = 50; // ms
constexpr double kPhaseStep = 0.0075;         // palette entries per tick

} // namespace

const CColor BrandHeader::palette[kPaletteSize] = {
    {200, 255, 101, 255}, // lime
    {111, 231, 255, 255}, // sky
    {169, 140, 255, 255}, // violet
    {255, 107, 214, 255}, // pink
    {255, 173, 99, 255},  // amber
};

BrandHeader::BrandHeader() : CView(CRect(0, 0, kWidth, kHeight))
{
    setMouseEnabled(false);
    // The callback holds a plain pointer to this view, which is why the destructor stops the
    // timer first. The pointer takes over the timer's creation reference.
    timer = VSTGUI::makeOwned<CVSTGUITimer>([this](CVSTGUITimer* t) { onTimer(t); }, kTimerPeriod, true);
}

BrandHeader::~BrandHeader() noexcept
{
    timer->stop();
    timer.reset(); // the last reference: the timer and its callback go now
}

void BrandHeader::onTimer(CVSTGUITimer*)
{
    phase += kPhaseStep;
    if (phase >= kPaletteSize)
        phase -= kPaletteSize; // keep the excess, so the drift stays even across the wrap
    invalid();
}

CColor BrandHeader::colorAt(double t)
{
    double u = std::fmod(t, static_cast<double>(kPaletteSize));
    // Only reached with a negative or non-finite t, which the view never passes; entry 0 keeps
    // the table lookups below inside the palette.
    if (!(u >= 0.0 && u < kPaletteSize))
        u = 0.0;
    const int i = static_cast<int>(u);
    const int j = (i + 1) % kPaletteSize;
    const double f = u - i; // 0 <= f < 1
    // The value lies between the two entries' channels; truncation gives its floor.
    auto blend = [f](int from, int to) {
        return static_cast<VSTGUI::uint8_t>(static_cast<int>(from + (to - from) * f));
    };
    const CColor& a = palette[i];
    const CColor& b = palette[j];
    return CColor(blend(a.red, b.red), blend(a.green, b.green), blend(a.blue, b.blue), 255);
}

void BrandHeader::draw(CDrawContext* context)
{
    const CRect area = getViewSize();
    for (int k = 0; k < kNumGlyphs; ++k)
        drawGlyph(context, kGlyphTables[k], k, area);

    context->setLineWidth(kLineWidth);
    context->setFrameColor(colorAt(phase));
    CPoint from(area.left, area.top + kWaveLow);
    for (int s = 1; kWaveStep * s <= kWaveLength; ++s) {
        const bool high = (s / kStepsPerLevel) % 2 == 1;
        const CPoint corner(area.left + kWaveStep * s, from.y);
        const CPoint to(corner.x, area.top + (high ? kWaveHigh : kWaveLow));
        context->drawLine(from, corner);
        context->drawLine(corner, to); // zero length between the level changes
        from = to;
    }
    setDirty(false);
}

void BrandHeader::drawGlyph(CDrawContext* context, const GlyphTable& table, int k,
                            const CRect& area) const
{
    // Takes over the creation reference, so the path goes on every way out of here.
    const SharedPointer<CGraphicsPath> path(context->createGraphicsPath(), false);
    if (!path)
        return;

    const double originX = area.left + kGlyphAdvance * k;
    bool open = false;
    for (std::size_t n = 0; n < table.count; ++n) {
        const GlyphPoint& p = table.points[n];
        const CPoint point(originX + kGlyphScale * p.x, area.top + kBaseline - kGlyphScale * p.y);
        if (p.start != 0.0) {
            if (open)
                path->closeSubpath();
            path->beginSubpath(point);
            open = true;
        } else {
            path->addLine(point);
        }
    }
    path->closeSubpath();

    context->setFillColor(colorAt(phase + kGlyphColourOffset * k));
    context->drawGraphicsPath(path, CDrawContext::kPathFilled, nullptr);
}

} // namespace quilm
