// The header view: its colour cycle, its timer and what it draws, through a context that
// records every call.
#include "brandheader.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cgraphicspath.h"
#include "vstgui/lib/coffscreencontext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace quilm {

// Friend of the view: reads and sets its phase and reaches the colour cycle.
struct BrandHeaderProbe
{
    static double phase(const BrandHeader& header) { return header.phase; }
    static void setPhase(BrandHeader& header, double value) { header.phase = value; }
    static CColor colorAt(double t) { return BrandHeader::colorAt(t); }
};

namespace {

::testing::AssertionResult sameColor(const CColor& actual, const CColor& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    auto text = [](const CColor& c) {
        return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
               std::to_string(c.blue) + ", " + std::to_string(c.alpha) + ")";
    };
    return ::testing::AssertionFailure() << "got " << text(actual) << ", want " << text(expected);
}

// A new header whose creation reference is released at the end of the test.
struct HeaderHolder
{
    SharedPointer<BrandHeader> view = makeOwned<BrandHeader>();
    BrandHeader& operator*() const { return *view; }
    BrandHeader* operator->() const { return view.get(); }
};

// ---------------------------------------------------------------------------------------------
// Colour cycle

TEST(BrandHeaderColor, BlendsTowardsTheNextEntryAndTruncates)
{
    struct Case
    {
        double t;
        CColor expected;
    };
    const Case cases[] = {
        {0.0, {200, 255, 101, 255}}, // whole positions are the palette entries themselves
        {1.0, {111, 231, 255, 255}},
        {2.0, {169, 140, 255, 255}},
        {3.0, {255, 107, 214, 255}},
        {4.0, {255, 173, 99, 255}},
        {5.0, {200, 255, 101, 255}},  // one full cycle
        {0.25, {177, 249, 139, 255}}, // 177.75 and 139.5: truncated, not rounded
        {0.5, {155, 243, 178, 255}},
        {3.999, {255, 172, 99, 255}},
        {4.5, {227, 214, 100, 255}},  // the last entry blends into the first
        {5.68, {139, 238, 205, 255}}, // glyph 4 at phase 4.0, wrapped
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(BrandHeaderProbe::colorAt(c.t), c.expected)) << "t = " << c.t;
}

TEST(BrandHeaderColor, PositionsOutsideTheCycleStayInsideThePalette)
{
    // Never passed by the view; the lookup must still stay in bounds (checked under ASan).
    const double odd[] = {-0.5, -7.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double t : odd)
        EXPECT_EQ(BrandHeaderProbe::colorAt(t).alpha, 255) << "t = " << t;
}

// ---------------------------------------------------------------------------------------------
// Letter outlines

TEST(BrandHeaderGlyphs, StraightEdgedPolygonsInsideTheDesignBox)
{
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int k = 0; k < kNumGlyphs; ++k) {
        const GlyphTable& table = kGlyphTables[k];
        ASSERT_GE(table.count, 12u) << "glyph " << k;
        ASSERT_LE(table.count, 44u) << "glyph " << k;
        EXPECT_NE(table.points[0].start, 0.0) << "glyph " << k << " must begin a polygon";

        // Split into polygons; each a quadrilateral or hexagon running counter-clockwise
        // (y up), so that overlapping pieces add up under the non-zero rule.
        std::vector<std::vector<GlyphPoint>> polygons;
        for (std::size_t n = 0; n < table.count; ++n) {
            const GlyphPoint& p = table.points[n];
            if (p.start != 0.0)
                polygons.emplace_back();
            polygons.back().push_back(p);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_GE(polygons.size(), 3u) << "glyph " << k;
        EXPECT_LE(polygons.size(), 11u) << "glyph " << k;
        for (std::size_t n = 0; n < polygons.size(); ++n) {
            const auto& poly = polygons[n];
            EXPECT_TRUE(poly.size() == 4 || poly.size() == 6) << "glyph " << k << " polygon " << n;
            double twiceArea = 0;
            for (std::size_t v = 0; v < poly.size(); ++v) {
                const GlyphPoint& a = poly[v];
                const GlyphPoint& b = poly[(v + 1) % poly.size()];
                twiceArea += a.x * b.y - b.x * a.y;
            }
            EXPECT_GT(twiceArea, 0.0) << "glyph " << k << " polygon " << n << " runs clockwise";
        }
    }
    // The logotype spans the whole box: 9 to 56 px below the top, clear of the wave at 73 px.
    EXPECT_EQ(minX, 61.0);
    EXPECT_EQ(maxX, 579.0);
    EXPECT_EQ(minY, 46.0);
    EXPECT_EQ(maxY, 756.0);
}

// ---------------------------------------------------------------------------------------------
// Construction, timer, destruction

// Records which parts of the view are asked to be repainted.
class InvalidationRecorder : public BrandHeader
{
public:
    void invalidRect(const CRect& rect) override { invalidated.push_back(rect); }
    std::vector<CRect> invalidated;
};

TEST(BrandHeaderLife, StartsAsABannerWithARunningTimer)
{
    const auto runningBefore = Timers::runningCount();
    {
        HeaderHolder header;
        EXPECT_EQ(header->getViewSize(), CRect(0, 0, 684, 92));
        EXPECT_FALSE(header->getMouseEnabled());
        EXPECT_EQ(BrandHeaderProbe::phase(*header), 0.0);
        EXPECT_EQ(header->getNbReference(), 1);
        EXPECT_EQ(Timers::runningCount(), runningBefore + 1);
    }
    // Released: the timer is stopped and gone, and nothing calls into the dead view.
    EXPECT_EQ(Timers::runningCount(), runningBefore);
    EXPECT_EQ(Timers::fireDue(Timers::now() + 1000), 0u);
}

TEST(BrandHeaderLife, ReleasedByAnotherTimerDueAtTheSameTime)
{
    // The editor may drop the view from inside another timer's callback while the view's own
    // tick is due in the same round: that tick must not reach the destroyed view.
    BrandHeader* header = nullptr;
    auto closer = makeOwned<CVSTGUITimer>([&header](CVSTGUITimer*) {
        if (header)
            header->forget();
        header = nullptr;
    }, 10);
    header = new BrandHeader; // its timer started after the closer's: it comes second

    EXPECT_EQ(Timers::fireDue(Timers::now() + 1000), 1u); // the closer alone
    EXPECT_EQ(header, nullptr);
    closer->stop();
}

TEST(BrandHeaderLife, TicksEvery50MsAndRepaintsTheWholeView)
{
    const auto before = Timers::now();
    auto view = makeOwned<InvalidationRecorder>();
    const auto after = Timers::now();

    EXPECT_EQ(Timers::fireDue(before + 49), 0u); // not yet one period since construction
    EXPECT_TRUE(view->invalidated.empty());

    view->setDirty(true);
    view->invalidated.clear();
    ASSERT_EQ(Timers::fireDue(after + 50), 1u);
    EXPECT_NEAR(BrandHeaderProbe::phase(*view), 0.0075, 1e-12);
    EXPECT_FALSE(view->isDirty());
    ASSERT_EQ(view->invalidated.size(), 1u);
    EXPECT_EQ(view->invalidated[0], CRect(0, 0, 684, 92));

    // The next tick comes one period later, not earlier.
    EXPECT_EQ(Timers::fireDue(after + 99), 0u);
    EXPECT_EQ(Timers::fireDue(after + 100), 1u);
    EXPECT_EQ(view->invalidated.size(), 2u);
}

TEST(BrandHeaderLife, PhaseWrapsOnceAndKeepsTheExcess)
{
    HeaderHolder header;
    const auto start = Timers::now();
    for (int tick = 1; tick <= 666; ++tick)
        ASSERT_EQ(Timers::fireDue(start + 50 * tick), 1u);
    EXPECT_NEAR(BrandHeaderProbe::phase(*header), 4.995, 1e-9);

    ASSERT_EQ(Timers::fireDue(start + 50 * 667), 1u);
    EXPECT_NEAR(BrandHeaderProbe::phase(*header), 0.0025, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Painting

// One drawing call as the view made it.
struct Call
{
    enum Kind { CreatePath, FillColor, DrawPath, LineWidth, FrameColor, Line, Other } kind = Other;
    CColor color{};
    CPoint from{}, to{};
    CCoord width = 0;
    CDrawContext::PathDrawMode mode = CDrawContext::kPathFilledEvenOdd;
    bool transformed = false;
    std::vector<CGraphicsPath::Element> elements; // the path as it was when drawn

    static Call of(Kind kind, CColor color = {})
    {
        Call call;
        call.kind = kind;
        call.color = color;
        return call;
    }
};

// Keeps the base's drawing state (so the state left behind can be checked) and records every
// call. With paths off it cannot make paths, like a context without a device.
class RecordingContext : public CDrawContext
{
public:
    explicit RecordingContext(bool pathsOn = true) : pathsOn(pathsOn) {}

    CGraphicsPath* createGraphicsPath() override
    {
        calls.push_back(Call::of(Call::CreatePath));
        if (!pathsOn)
            return nullptr;
        auto* path = new CGraphicsPath;
        paths.emplace_back(path); // a second reference, to see that the view drops its own
        return path;
    }
    void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* t) override
    {
        auto call = Call::of(Call::DrawPath);
        call.mode = mode;
        call.transformed = t != nullptr;
        call.elements = path->getElements();
        calls.push_back(call);
    }
    void setFillColor(const CColor& color) override
    {
        CDrawContext::setFillColor(color);
        calls.push_back(Call::of(Call::FillColor, color));
    }
    void setFrameColor(const CColor& color) override
    {
        CDrawContext::setFrameColor(color);
        calls.push_back(Call::of(Call::FrameColor, color));
    }
    void setLineWidth(CCoord width) override
    {
        CDrawContext::setLineWidth(width);
        auto call = Call::of(Call::LineWidth);
        call.width = width;
        calls.push_back(call);
    }
    void drawLine(const CPoint& start, const CPoint& end) override
    {
        auto call = Call::of(Call::Line);
        call.from = start;
        call.to = end;
        calls.push_back(call);
    }
    // Anything else the view might draw (a background, text) shows up as Other.
    void drawRect(const CRect&, CDrawStyle) override { calls.push_back(Call::of(Call::Other)); }
    void drawEllipse(const CRect&, CDrawStyle) override { calls.push_back(Call::of(Call::Other)); }
    void drawString(UTF8StringPtr, const CRect&, CHoriTxtAlign) override { calls.push_back(Call::of(Call::Other)); }

    std::vector<Call> calls;
    std::vector<SharedPointer<CGraphicsPath>> paths;

private:
    bool pathsOn;
};

std::vector<Call> ofKind(const std::vector<Call>& calls, Call::Kind kind)
{
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

// The wave by where it is rather than how it is built: 2 px of line 10 px high, low from
// x = 0 to 36, high from 36 to 72, and so on (x and y from the view's top-left corner).
double waveLevelAt(double x)
{
    return static_cast<int>(x / 36) % 2 == 1 ? 74.0 : 84.0;
}

void expectWave(const std::vector<Call>& lines, double left, double top)
{
    ASSERT_EQ(lines.size(), 114u);
    int risingEdges = 0, fallingEdges = 0;
    for (int s = 1; s <= 57; ++s) {
        const Call& flat = lines[2 * (s - 1)];
        const Call& edge = lines[2 * (s - 1) + 1];
        const double x0 = 12.0 * (s - 1), x1 = 12.0 * s;
        const double y = waveLevelAt(x0 + 6), yNext = waveLevelAt(x1 + 6);
        EXPECT_EQ(flat.from, CPoint(left + x0, top + y)) << "step " << s;
        EXPECT_EQ(flat.to, CPoint(left + x1, top + y)) << "step " << s;
        EXPECT_EQ(edge.from, CPoint(left + x1, top + y)) << "step " << s;
        EXPECT_EQ(edge.to, CPoint(left + x1, top + yNext)) << "step " << s;
        risingEdges += yNext < y;
        fallingEdges += yNext > y;
    }
    EXPECT_EQ(risingEdges, 10); // at 36, 108, ..., 684: the last one ends the wave high
    EXPECT_EQ(fallingEdges, 9);
    EXPECT_EQ(lines.back().to, CPoint(left + 684, top + 74));
}

// The path of glyph k as the glyph table describes it: a figure per polygon, each closed.
std::vector<CGraphicsPath::Element> expectedGlyphPath(int k, double left, double top)
{
    std::vector<CGraphicsPath::Element> out;
    const GlyphTable& table = kGlyphTables[k];
    for (std::size_t n = 0; n < table.count; ++n) {
        const GlyphPoint& p = table.points[n];
        const CPoint point(left + 49.0 * k + 0.066 * p.x, top + 59.0 - 0.066 * p.y);
        if (p.start != 0.0) {
            if (n > 0)
                out.push_back({CGraphicsPath::Element::kCloseSubpath, {}});
            out.push_back({CGraphicsPath::Element::kBeginSubpath, point});
        } else {
            out.push_back({CGraphicsPath::Element::kLine, point});
        }
    }
    out.push_back({CGraphicsPath::Element::kCloseSubpath, {}});
    return out;
}

void expectSamePath(const std::vector<CGraphicsPath::Element>& actual,
                    const std::vector<CGraphicsPath::Element>& expected, int k)
{
    ASSERT_EQ(actual.size(), expected.size()) << "glyph " << k;
    for (std::size_t n = 0; n < actual.size(); ++n) {
        EXPECT_EQ(actual[n].type, expected[n].type) << "glyph " << k << " element " << n;
        if (actual[n].type != CGraphicsPath::Element::kCloseSubpath) {
            EXPECT_NEAR(actual[n].point.x, expected[n].point.x, 1e-9) << "glyph " << k << " element " << n;
            EXPECT_NEAR(actual[n].point.y, expected[n].point.y, 1e-9) << "glyph " << k << " element " << n;
        }
    }
}

TEST(BrandHeaderDraw, FiveFilledLettersThenTheWave)
{
    HeaderHolder header;
    auto context = makeOwned<RecordingContext>();
    header->setDirty(true);
    header->draw(context);

    const auto& calls = context->calls;
    ASSERT_EQ(calls.size(), 5 * 3 + 2 + 114u);
    const CColor glyphColors[] = {
        {200, 255, 101, 255}, // colorAt(0)
        {162, 244, 165, 255}, // colorAt(0.42)
        {125, 234, 230, 255}, // colorAt(0.84)
        {126, 207, 255, 255}, // colorAt(1.26)
        {150, 169, 255, 255}, // colorAt(1.68)
    };
    for (int k = 0; k < 5; ++k) {
        const Call* glyph = &calls[3 * k];
        EXPECT_EQ(glyph[0].kind, Call::CreatePath);
        ASSERT_EQ(glyph[1].kind, Call::FillColor);
        EXPECT_TRUE(sameColor(glyph[1].color, glyphColors[k])) << "glyph " << k;
        ASSERT_EQ(glyph[2].kind, Call::DrawPath);
        EXPECT_EQ(glyph[2].mode, CDrawContext::kPathFilled) << "non-zero fill, glyph " << k;
        EXPECT_FALSE(glyph[2].transformed);
        expectSamePath(glyph[2].elements, expectedGlyphPath(k, 0, 0), k);
        // The view has released its path: only the recorder's reference is left.
        EXPECT_EQ(context->paths[k]->getNbReference(), 1);
    }
    EXPECT_EQ(calls[15].kind, Call::LineWidth);
    EXPECT_EQ(calls[15].width, 2.0);
    ASSERT_EQ(calls[16].kind, Call::FrameColor);
    EXPECT_TRUE(sameColor(calls[16].color, glyphColors[0]));
    expectWave(ofKind(calls, Call::Line), 0, 0);
    EXPECT_TRUE(ofKind(calls, Call::Other).empty()); // no background, no text

    EXPECT_FALSE(header->isDirty());
    // The drawing state is left as set.
    EXPECT_EQ(context->getLineWidth(), 2.0);
    EXPECT_EQ(context->getFrameColor(), glyphColors[0]);
    EXPECT_EQ(context->getFillColor(), glyphColors[4]);
}

TEST(BrandHeaderDraw, GlyphColorsFollowThePhaseAndWrap)
{
    HeaderHolder header;
    BrandHeaderProbe::setPhase(*header, 4.0);
    auto context = makeOwned<RecordingContext>();
    header->draw(context);

    const auto fills = ofKind(context->calls, Call::FillColor);
    ASSERT_EQ(fills.size(), 5u);
    const CColor expected[] = {
        {255, 173, 99, 255},  // colorAt(4.0)
        {231, 207, 99, 255},  // colorAt(4.42)
        {208, 241, 100, 255}, // colorAt(4.84)
        {176, 248, 141, 255}, // colorAt(5.26) = colorAt(0.26)
        {139, 238, 205, 255}, // colorAt(5.68) = colorAt(0.68)
    };
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(sameColor(fills[k].color, expected[k])) << "glyph " << k;
    const auto frames = ofKind(context->calls, Call::FrameColor);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(sameColor(frames[0].color, expected[0]));
}

TEST(BrandHeaderDraw, ContextWithoutPathsStillGetsTheWave)
{
    HeaderHolder header;
    auto context = makeOwned<RecordingContext>(false);
    header->setDirty(true);
    header->draw(context);

    EXPECT_EQ(ofKind(context->calls, Call::CreatePath).size(), 5u);
    EXPECT_TRUE(ofKind(context->calls, Call::FillColor).empty());
    EXPECT_TRUE(ofKind(context->calls, Call::DrawPath).empty());
    expectWave(ofKind(context->calls, Call::Line), 0, 0);
    EXPECT_FALSE(header->isDirty());
}

TEST(BrandHeaderDraw, MovedViewDrawsFromItsOwnCorner)
{
    // Wider than the banner: the wave still stops 684 px right of the left edge.
    HeaderHolder header;
    header->setViewSize(CRect(100, 30, 900, 150));
    auto context = makeOwned<RecordingContext>();
    header->draw(context);

    const auto paths = ofKind(context->calls, Call::DrawPath);
    ASSERT_EQ(paths.size(), 5u);
    for (int k = 0; k < 5; ++k)
        expectSamePath(paths[k].elements, expectedGlyphPath(k, 100, 30), k);
    expectWave(ofKind(context->calls, Call::Line), 100, 30);
}

// ---------------------------------------------------------------------------------------------
// Pixels, drawn by cairo into an image

TEST(BrandHeaderImage, LettersAndWaveCarryTheirColours)
{
    HeaderHolder header;
    BrandHeaderProbe::setPhase(*header, 4.0);
    const auto image = drawViewOffscreen(header.view);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 684);
    ASSERT_EQ(image->getHeight(), 92);

    const CColor q{255, 173, 99, 255}, i{208, 241, 100, 255}, m{139, 238, 205, 255};
    const CColor none{0, 0, 0, 0};
    struct Case
    {
        int x, y;
        CColor expected;
        const char* where;
    };
    const Case cases[] = {
        {7, 32, q, "Q, left side"},
        {21, 29, none, "Q, inside the ring"},
        {119, 32, i, "I, stem"},
        {119, 12, i, "I, where stem and serif overlap (non-zero fill)"},
        {203, 32, m, "M, left stem"},
        {18, 83, q, "wave, low"},
        {54, 73, q, "wave, high"},
        {35, 78, q, "wave, first rising edge"},
        {18, 78, none, "between the wave's levels"},
        {400, 30, none, "right of the letters: no background"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(image->getPixel(c.x, c.y), c.expected)) << c.where;
}

} // namespace
} // namespace quilm
