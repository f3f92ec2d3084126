// Drawing into an image: the cairo context's fill rule and the containers' offsets and clips,
// then the instrument's editor with its controls at their places, following the parameters.
#include "brandheader.h"
#include "definitions.h"
#include "editorfixture.h"

#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"

#include <gtest/gtest.h>

namespace quilm::test {
namespace {

using namespace VSTGUI;

const CColor kRed{255, 0, 0};
const CColor kClear{0, 0, 0, 0};

// Two squares, one inside the other, both drawn clockwise.
struct NestedSquares : CView
{
    CDrawContext::PathDrawMode mode;
    NestedSquares(CDrawContext::PathDrawMode mode) : CView(CRect(0, 0, 40, 40)), mode(mode) {}
    void draw(CDrawContext* context) override
    {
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
    for (const Case& c : {Case{CDrawContext::kPathFilled, kRed}, Case{CDrawContext::kPathFilledEvenOdd, kClear}}) {
        NestedSquares view(c.mode);
        auto image = drawViewOffscreen(&view);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getPixel(5, 5), kRed) << c.mode;
        EXPECT_EQ(image->getPixel(20, 20), c.inner) << c.mode;
    }
}

TEST(Offscreen, ChildrenDrawAtTheirContainersPlaceAndStayInside)
{
    auto frame = makeOwned<CFrame>(CRect(0, 0, 60, 60));
    auto* panel = new CViewContainer(CRect(20, 10, 40, 30));
    auto* child = new CViewContainer(CRect(-5, -5, 100, 100)); // larger than the panel
    child->setBackgroundColor(kRed);
    panel->addView(child);
    frame->addView(panel);
    auto image = drawViewOffscreen(frame);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixel(20, 10), kRed);
    EXPECT_EQ(image->getPixel(39, 29), kRed);
    for (auto [x, y] : {std::pair{19, 15}, {40, 15}, {30, 9}, {30, 30}})
        EXPECT_EQ(image->getPixel(x, y), kClear) << x << "," << y;
}

// A point well inside r, at the fractions fx, fy of its width and height.
CPoint inside(const CRect& r, double fx, double fy)
{
    return {r.left + fx * r.getWidth(), r.top + fy * r.getHeight()};
}

CRect segmentInFrame(const CSegmentButton* button, uint32_t index)
{
    CRect r = button->getSegmentRect(index);
    const CPoint origin = button->localToFrame({0, 0});
    return r.offset(origin.x, origin.y);
}

CColor pixelAt(COffscreenContext* image, CPoint p)
{
    return image->getPixel(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
}

TEST(Offscreen, TheEditorShowsItsControlsAtTheirPlaces)
{
    ControllerFixture<> host;
    VST3Editor* editor = host.createEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->openOffscreen());
    CFrame* frame = editor->getFrame();
    auto* waveform = controlWithTag<CSegmentButton>(frame, kParamWaveform);
    auto* output = controlWithTag<CSlider>(frame, kParamOutput);
    auto headers = findViews<BrandHeader>(frame);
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

    editor->release();
}

} // namespace
} // namespace quilm::test
