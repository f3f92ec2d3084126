// Drawing into an image: the platform context's fill rules, shapes, text and clips, the
// containers' offsets and clips, then the instrument's editor with its controls at their
// places, following the parameters.
#include "brandheader.h"
#include "definitions.h"
#include "editorfixture.h"

#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quilm::test {
namespace {

using namespace VSTGUI;

// Opaque red and blue, plus a fully transparent colour; every check below expects a pixel nothing
// was drawn on to compare equal to kClear.
const CColor kRed{255, 0, 0};
const CColor kBlue{0, 0, 255};
const CColor kClear{0, 0, 0, 0};

// Two squares, one inside the other, both drawn clockwise.
struct NestedSquares : CView
{
    // The fill rule handed to drawGraphicsPath, and the only thing that differs between the cases
    // of the test below.
    CDrawContext::PathDrawMode mode;
    NestedSquares(CDrawContext::PathDrawMode mode) : CView(CRect(0, 0, 40, 40)), mode(mode) {}
    void draw(CDrawContext* context) override
    {
        // Both squares go into one path as separate closed subpaths, so the fill rule decides
        // whether the inner square counts as inside. It is wound the same way as the outer one, so
        // under non-zero winding the point (20,20) has winding 2 and is filled, while under
        // even-odd it is enclosed twice and stays empty.
        CGraphicsPath* path = context->createGraphicsPath();
        for (CCoord inset : {0.0, 10.0}) {
            path->beginSubpath({inset, inset});
            path->addLine({40 - inset, inset});
            path->addLine({40 - inset, 40 - inset});
            path->addLine({inset, 40 - inset});
            path->closeSubpath();
        }
        context->setFillColor(kRed);
        context->drawGraphicsPath(path, mode);
        // forget gives back the reference that createGraphicsPath handed out, once the path has
        // been drawn.
        path->forget();
    }
};

TEST(Offscreen, PathsFillByTheRuleAskedFor)
{
    struct Case
    {
        CDrawContext::PathDrawMode mode;
        CColor inner;
    };
    // (5,5) lies between the squares, inside only the outer one, so it is red under both rules.
    // (20,20) lies inside both: red for non-zero winding, untouched for even-odd.
    for (const Case& c : {Case{CDrawContext::kPathFilled, kRed}, Case{CDrawContext::kPathFilledEvenOdd, kClear}}) {
        NestedSquares view(c.mode);
        auto image = drawViewOffscreen(&view);
        ASSERT_TRUE(image);
        // Streaming c.mode labels a failure with the fill rule's enumerator value.
        EXPECT_EQ(image->getPixel(5, 5), kRed) << c.mode;
        EXPECT_EQ(image->getPixel(20, 20), c.inner) << c.mode;
    }
}

TEST(Offscreen, ChildrenDrawAtTheirContainersPlaceAndStayInside)
{
    // The panel spans frame pixels 20..39 and 10..29. The child sits at (-5,-5) in panel
    // coordinates, so unclipped it would cover frame (15,5) to (120,110).
    auto frame = makeOwned<CFrame>(CRect(0, 0, 60, 60));
    auto* panel = new CViewContainer(CRect(20, 10, 40, 30));
    auto* child = new CViewContainer(CRect(-5, -5, 100, 100)); // larger than the panel
    child->setBackgroundColor(kRed);
    panel->addView(child);
    frame->addView(panel);
    auto image = drawViewOffscreen(frame);
    ASSERT_TRUE(image);
    // The panel's first and last pixels in frame coordinates. Red at both shows the child is drawn
    // offset by the panel's origin and covers the panel's whole area.
    EXPECT_EQ(image->getPixel(20, 10), kRed);
    EXPECT_EQ(image->getPixel(39, 29), kRed);
    // One pixel beyond each side of the panel: left at 19, right at 40, above at 9, below at 30.
    // The oversized child reaches all four, so they are clear only if the panel clips it.
    for (auto [x, y] : {std::pair{19, 15}, {40, 15}, {30, 9}, {30, 30}})
        EXPECT_EQ(image->getPixel(x, y), kClear) << x << "," << y;
}

// Each shape checked at points well inside and well outside it, where the platform's
// anti-aliasing (cairo's, or GDI's whole pixels) cannot change the answer.
TEST(Offscreen, ShapesCoverWhatTheyAreAskedFor)
{
    // After draw runs on a fresh 40x40 image, each point in red, blue and clear must have that
    // colour; points in none of the lists are not checked.
    struct Case
    {
        const char* what;
        std::function<void(CDrawContext*)> draw;
        std::vector<std::pair<int, int>> red, blue, clear;
    };
    // Builds a closed square path from (8,8) to (32,32) without drawing it. The caller owns the
    // returned path and must forget it.
    auto square = [](CDrawContext* c) {
        CGraphicsPath* path = c->createGraphicsPath();
        path->beginSubpath({8, 8});
        path->addLine({32, 8});
        path->addLine({32, 32});
        path->addLine({8, 32});
        path->closeSubpath();
        return path;
    };
    const Case cases[] = {
        {"line 4 px wide: centred on its points, flat ends",
         [](CDrawContext* c) {
             // A 4 px line centred on y = 20 covers rows 18 to 21, so (20,19) and (34,21) are red
             // while rows 15 and 24 are not. Pixels 3 px beyond either end, (2,20) and (38,20),
             // stay clear.
             c->setLineWidth(4);
             c->setFrameColor(kRed);
             c->drawLine({5, 20}, {35, 20});
         },
         {{6, 18}, {20, 19}, {20, 20}, {34, 21}},
         {},
         {{20, 15}, {20, 24}, {2, 20}, {38, 20}}},
        {"frame 3 px wide inside the rectangle",
         [](CDrawContext* c) {
             // The case expects the 3 px stroke to stay within the rectangle, in columns and rows
             // 5..7 and 32..34. So (6,20) and (33,20) are red, while (3,20) and (36,20) outside
             // and (10,10) inside the band stay clear.
             c->setLineWidth(3);
             c->setFrameColor(kRed);
             c->drawRect(CRect(5, 5, 35, 35), CDrawContext::kDrawStroked);
         },
         {{6, 20}, {33, 20}, {20, 6}, {20, 33}},
         {},
         {{3, 20}, {20, 20}, {10, 10}, {36, 20}}},
        {"filled and framed rectangle",
         [](CDrawContext* c) {
             // The 2 px red frame covers the edge pixels 5 and 34, and the blue fill shows through
             // from (8,8) inwards, which lies beyond the stroke.
             c->setLineWidth(2);
             c->setFrameColor(kRed);
             c->setFillColor(kBlue);
             c->drawRect(CRect(5, 5, 35, 35), CDrawContext::kDrawFilledAndStroked);
         },
         {{5, 20}, {34, 20}},
         {{20, 20}, {8, 8}},
         {{3, 20}, {36, 36}}},
        {"filled ellipse",
         [](CDrawContext* c) {
             // The ellipse fills the whole image. The centre, and points 2 px in from the middle
             // of the top and left edges, are inside; the corners (2,2) and (37,37) fall outside
             // the curve.
             c->setFillColor(kBlue);
             c->drawEllipse(CRect(0, 0, 40, 40), CDrawContext::kDrawFilled);
         },
         {},
         {{20, 20}, {20, 2}, {2, 20}},
         {{2, 2}, {37, 37}}},
        {"ellipse outline 2 px wide inside the rectangle",
         [](CDrawContext* c) {
             // The ring touches the bounds at their midpoints, e.g. (20,1) and (38,20). The centre
             // and (20,5) lie inside the ring and (2,2) outside the curve, so all three stay
             // clear.
             c->setLineWidth(2);
             c->setFrameColor(kRed);
             c->drawEllipse(CRect(0, 0, 40, 40), CDrawContext::kDrawStroked);
         },
         {{20, 1}, {1, 20}, {38, 20}},
         {},
         {{20, 20}, {20, 5}, {2, 2}}},
        {"stroked closed path: every edge, the closing one too",
         [&](CDrawContext* c) {
             // The middle of each side is checked. (8,20) lies on the left edge, which only the
             // closing segment from (8,32) back to (8,8) draws.
             CGraphicsPath* path = square(c);
             c->setLineWidth(2);
             c->setFrameColor(kRed);
             c->drawGraphicsPath(path, CDrawContext::kPathStroked);
             path->forget();
         },
         {{20, 8}, {32, 20}, {20, 32}, {8, 20}},
         {},
         {{20, 20}, {20, 4}}},
        {"transparent colours draw nothing",
         [&](CDrawContext* c) {
             // A fully transparent fill or frame must leave every pixel untouched, whether it
             // draws a path, a line or a rectangle.
             CGraphicsPath* path = square(c);
             c->setFillColor(kClear);
             c->drawGraphicsPath(path, CDrawContext::kPathFilled);
             c->setFrameColor(kClear);
             c->drawLine({0, 20}, {40, 20});
             c->drawRect(CRect(0, 0, 40, 40), CDrawContext::kDrawFilledAndStroked);
             path->forget();
         },
         {},
         {},
         {{20, 20}, {1, 1}, {10, 20}}},
        {"a wider clip after a narrower one widens it again",
         [](CDrawContext* c) {
             // The case expects the second setClipRect to replace the first rather than intersect
             // with it. The blue fill then reaches (29,39), past the first clip's 10 px, but stops
             // at x 30.
             c->setClipRect(CRect(0, 0, 10, 10));
             c->setClipRect(CRect(0, 0, 30, 40));
             c->setFillColor(kBlue);
             c->drawRect(CRect(0, 0, 40, 40), CDrawContext::kDrawFilled);
         },
         {},
         {{5, 5}, {20, 20}, {29, 39}},
         {{30, 20}, {35, 5}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own fresh image, so pixels left by one case never show up in another.
        auto image = COffscreenContext::create(40, 40);
        ASSERT_TRUE(image);
        c.draw(image);
        // Each expected colour is paired with its point list, and every point is compared with its
        // list's colour. An empty list checks nothing.
        for (const auto& [colour, points] :
             {std::pair{kRed, &c.red}, std::pair{kBlue, &c.blue}, std::pair{kClear, &c.clear}})
            for (auto [x, y] : *points)
                EXPECT_EQ(image->getPixel(x, y), colour) << c.what << " at " << x << "," << y;
    }
}

// Where a string's ink lies: the box of every pixel drawn.
CRect inkOf(COffscreenContext* image)
{
    // The box starts inverted so the first ink pixel sets all four edges. Each non-clear pixel
    // (x,y) widens it to include the square x..x+1, y..y+1, so a lone pixel at (3,4) gives
    // (3,4,4,5). If no pixel has ink, the box stays inverted.
    CRect ink(1e9, 1e9, -1e9, -1e9);
    for (int32_t y = 0; y < image->getHeight(); ++y)
        for (int32_t x = 0; x < image->getWidth(); ++x)
            if (image->getPixel(x, y) != kClear)
                ink = CRect(std::min<CCoord>(ink.left, x), std::min<CCoord>(ink.top, y),
                            std::max<CCoord>(ink.right, x + 1), std::max<CCoord>(ink.bottom, y + 1));
    return ink;
}

TEST(Offscreen, TextSitsInItsRectangleAsAligned)
{
    const CRect box(0, 0, 160, 40);
    auto font = makeOwned<CFontDesc>("Sans", 20, kBoldFace);
    const CColor kText{230, 230, 238};
    struct Case
    {
        CHoriTxtAlign align;
        CCoord left, right; // where the ink's left or right edge must lie (within 3 px)
    };
    // -1 marks an edge a case leaves unchecked, because the edge checks below only run for values
    // of 0 or more. Centring is checked through the ink's middle at x 80 instead.
    for (const Case& c : {Case{kLeftText, 0, -1}, Case{kCenterText, -1, -1}, Case{kRightText, -1, 160}}) {
        auto image = COffscreenContext::create(160, 40);
        ASSERT_TRUE(image);
        image->setFont(font);
        image->setFontColor(kText);
        // Measured with the same font before drawing; the ink's box must then agree with this
        // width to within 4 px.
        const CCoord width = image->getStringWidth("WAVE");
        image->drawString("WAVE", box, c.align);
        const CRect ink = inkOf(image);
        ASSERT_FALSE(ink.isEmpty()) << c.align;
        // Capitals without descenders: centred vertically within a few pixels.
        EXPECT_NEAR(ink.getCenter().y, 20, 3) << c.align;
        EXPECT_NEAR(ink.getWidth(), width, 4) << c.align;
        if (c.left >= 0) {
            EXPECT_NEAR(ink.left, c.left, 3) << c.align;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(ink.right, c.right, 3) << c.align;
        }
        if (c.align == kCenterText) {
            EXPECT_NEAR(ink.getCenter().x, 80, 3);
        }
        // The strokes' middles carry the font colour itself.
        bool solid = false;
        // Anti-aliased edges blend toward the transparent background, so only a pixel fully inside
        // a stroke equals kText exactly. Both loops stop at the first such pixel.
        for (int32_t y = 0; y < 40 && !solid; ++y)
            for (int32_t x = 0; x < 160 && !solid; ++x)
                solid = image->getPixel(x, y) == kText;
        EXPECT_TRUE(solid) << c.align;
    }
}

TEST(Offscreen, StringWidthsReadUtf8)
{
    // Only widths are measured here, so a tiny image is enough.
    auto image = COffscreenContext::create(8, 8);
    ASSERT_TRUE(image);
    image->setFont(makeOwned<CFontDesc>("Sans", 16));
    EXPECT_EQ(image->getStringWidth(""), 0);
    EXPECT_EQ(image->getStringWidth(nullptr), 0);
    EXPECT_GT(image->getStringWidth("WAVE"), image->getStringWidth("WAV"));
    // One letter, not the two that its two UTF-8 bytes would make as single bytes.
    EXPECT_GT(image->getStringWidth("e"), 0);
    // The GT check above keeps this from passing as 0 == 0. Read as UTF-8, the two bytes form one
    // character, and it must measure exactly as "e" does.
    EXPECT_EQ(image->getStringWidth("\xC3\xA9"), image->getStringWidth("e"));
}

// A point well inside r, at the fractions fx, fy of its width and height.
CPoint inside(const CRect& r, double fx, double fy)
{
    // fx and fy run from 0 to 1. For example, the rect (100,50,200,70) with 0.1 and 0.2 gives
    // (110,54).
    return {r.left + fx * r.getWidth(), r.top + fy * r.getHeight()};
}

// getSegmentRect answers in the button's own coordinates. Offsetting by the button's frame origin
// matches the image drawn from the frame, as frameRect does for whole views.
CRect segmentInFrame(const CSegmentButton* button, uint32_t index)
{
    CRect r = button->getSegmentRect(index);
    const CPoint origin = button->localToFrame({0, 0});
    return r.offset(origin.x, origin.y);
}

CColor pixelAt(COffscreenContext* image, CPoint p)
{
    // The cast truncates, so a fractional y such as header.top + 83.5 samples the pixel row below
    // the whole part.
    return image->getPixel(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
}

TEST(Offscreen, TheEditorShowsItsControlsAtTheirPlaces)
{
    // The fixture initializes the controller and points the resource folder at the source tree, so
    // the editor is built from the real description.
    ControllerFixture<> host;
    VST3Editor* editor = host.createEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->openOffscreen());
    CFrame* frame = editor->getFrame();
    auto* waveform = controlWithTag<CSegmentButton>(frame, kParamWaveform);
    auto* output = controlWithTag<CSlider>(frame, kParamOutput);
    auto headers = findViews<BrandHeader>(frame);
    // controlWithTag returns nullptr when a tag is missing or found twice, so this also checks
    // that each control is unique.
    ASSERT_TRUE(waveform && output && headers.size() == 1);

    auto image = drawViewOffscreen(frame);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 720);
    // Waveform at its default: the first of three segments lit, the others not.
    const CColor lit = pixelAt(image, inside(segmentInFrame(waveform, 0), 0.1, 0.2));
    const CColor unlit = pixelAt(image, inside(segmentInFrame(waveform, 1), 0.1, 0.2));
    EXPECT_NE(lit, unlit);
    // Output at 65 %: filled at 60 % of the slider, empty at 70 %.
    const CRect slider = frameRect(output);
    EXPECT_EQ(pixelAt(image, inside(slider, 0.6, 0.5)), lit);
    EXPECT_EQ(pixelAt(image, inside(slider, 0.7, 0.5)), unlit);
    // The header's wave starts low at its left edge, in the cycle's first colour.
    const CRect header = frameRect(headers[0]);
    EXPECT_EQ(pixelAt(image, {header.left + 10, header.top + 83.5}), CColor(200, 255, 101));

    // The host moves both parameters: the image follows.
    host.controller->setParamNormalized(kParamWaveform, 1.0);
    host.controller->setParamNormalized(kParamOutput, 0.5);
    image = drawViewOffscreen(frame);
    EXPECT_EQ(pixelAt(image, inside(segmentInFrame(waveform, 0), 0.1, 0.2)), unlit);
    EXPECT_EQ(pixelAt(image, inside(segmentInFrame(waveform, 2), 0.1, 0.2)), lit);
    EXPECT_EQ(pixelAt(image, inside(slider, 0.6, 0.5)), unlit);

    // Gives back the one reference createEditor handed over; the fixture's destructor then
    // terminates and releases the controller.
    editor->release();
}

} // namespace
} // namespace quilm::test
