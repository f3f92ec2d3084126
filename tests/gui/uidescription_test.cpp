// The description reader: fenk.uidesc into the editor's view tree, and files that are damaged
// or odd in the ways a reader has to survive.
#include "editorfixture.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/uidescription/icontroller.h"
#include "vstgui/uidescription/uidescription.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quilm::test {
namespace {

using namespace VSTGUI;

// Records what the reader asks of the editor and answers custom views with an empty view.
struct RecordingController : IController
{
    // Each custom-view-name the reader asked for, in the order asked.
    std::vector<std::string> customNames;
    // Every view verifyView was called with, compared below with the count of views in the
    // finished tree.
    std::vector<CView*> verified;

    CView* createView(const UIAttributes& attributes, const IUIDescription*) override
    {
        customNames.push_back(*attributes.getAttributeValue("custom-view-name"));
        // A 1x1 placeholder; the test below expects the description's origin and size to be
        // applied to it afterwards.
        return new CView(CRect(0, 0, 1, 1));
    }
    CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*) override
    {
        verified.push_back(view);
        // Returning the same view keeps every view the reader built in the tree.
        return view;
    }
};

SharedPointer<CView> adopt(CView* view)
{
    // false makes the pointer take over the reference createView returns instead of adding one, so
    // the whole tree is released with the pointer.
    return SharedPointer<CView>(view, false);
}

TEST(UIDescription, ReadsTheEditorIntoItsViewTree)
{
    UIDescription description(QUILM_RESOURCE_DIR "/fenk.uidesc");
    ASSERT_TRUE(description.parse());
    CPoint size;
    ASSERT_TRUE(description.getTemplateSize("view", size));

    RecordingController controller;
    auto root = adopt(description.createView("view", &controller));
    ASSERT_TRUE(root);
    // The root must cover exactly the template's size, starting at the origin.
    EXPECT_EQ(root->getViewSize(), CRect(0, 0, size.x, size.y));

    // The header: asked for by name, placed and sized by the description.
    ASSERT_EQ(controller.customNames, std::vector<std::string>{"QuilmHeader"});
    std::vector<CView*> all = findViews<CView>(root);
    CView* header = nullptr;
    // The header is picked by its frame size alone; if several views had that size, the last one
    // found would be kept.
    for (CView* v : all)
        if (frameRect(v).getWidth() == 684 && frameRect(v).getHeight() == 92)
            header = v;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(dynamic_cast<CControl*>(header), nullptr);

    // Every created view went through verifyView, and nothing else did.
    EXPECT_EQ(controller.verified.size(), all.size());

    // The six parameters: a segment button for each list, a slider with a value display for
    // each range, bound by the tags that the description names.
    for (int32_t tag : {0, 1})
        EXPECT_NE(controlWithTag<CSegmentButton>(root, tag), nullptr) << tag;
    for (int32_t tag : {2, 3, 4, 5}) {
        EXPECT_NE(controlWithTag<CSlider>(root, tag), nullptr) << tag;
        EXPECT_NE(controlWithTag<CParamDisplay>(root, tag), nullptr) << tag;
    }

    // A tidy layout: everything inside the editor, header and controls never overlapping.
    std::vector<CView*> placed{header};
    for (CControl* c : findViews<CControl>(root))
        placed.push_back(c);
    // Each pair is compared once, since j starts after i. A slider and its value display are
    // separate controls, so they must not overlap either.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        CRect r = frameRect(placed[i]);
        EXPECT_FALSE(r.isEmpty());
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.x && r.bottom <= size.y);
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(r.rectOverlap(frameRect(placed[j]))) << i << " overlaps " << j;
    }
}

TEST(UIDescription, DamagedFilesGiveNoViews)
{
    const char* nested = nullptr;
    std::string deep = "<vstgui-ui-description version=\"1\">";
    for (int i = 0; i < 200; ++i)
        deep += "<view class=\"CViewContainer\">";
    for (int i = 0; i < 200; ++i)
        deep += "</view>";
    deep += "</vstgui-ui-description>";
    // nested points into deep's buffer, so deep has to stay alive and unchanged while the cases
    // below are read.
    nested = deep.c_str(); // well-formed, but nested far deeper than any layout

    const char* cases[] = {
        "",
        "not xml at all",
        "<vstgui-ui-description version=\"1\"><template name=\"view\" size=\"10, 10\">", // cut short
        "<ui-description><template name=\"view\" size=\"10, 10\"/></ui-description>",    // another format
        nested,
    };
    // Every text must fail to parse, and a failed parse must leave no template behind. So the size
    // lookup fails, and createView gives nullptr even with no controller.
    for (const char* text : cases) {
        // The empty path is never read here; the text comes only from parseText.
        UIDescription description("");
        EXPECT_FALSE(description.parseText(text)) << text;
        CPoint size;
        EXPECT_FALSE(description.getTemplateSize("view", size));
        EXPECT_EQ(description.createView("view", nullptr), nullptr);
    }
    UIDescription missing("/nonexistent/fenk.uidesc");
    EXPECT_FALSE(missing.parse());
}

// Bundles live wherever the user put them: the path is UTF-8, whatever the system's code page.
TEST(UIDescription, ReadsFromAFolderWithLettersBeyondAscii)
{
    const std::string folder = ::testing::TempDir() + "Pl\xC3\xBCg-\xD0\x98\xCE\xB1"; // Plüg-Иα
    // u8path reads the bytes as UTF-8, so the folder gets the intended name even where narrow
    // paths use another code page.
    const auto wideFolder = std::filesystem::u8path(folder);
    std::filesystem::create_directories(wideFolder);
    std::ofstream(wideFolder / "fenk.uidesc")
        << "<vstgui-ui-description version=\"1\"><template name=\"view\" size=\"30, 20\"/>"
           "</vstgui-ui-description>";

    // The reader is handed the same UTF-8 bytes as a plain string and must open the file that the
    // filesystem wrote.
    UIDescription description(folder + "/fenk.uidesc");
    EXPECT_TRUE(description.parse());
    CPoint size;
    EXPECT_TRUE(description.getTemplateSize("view", size));
    EXPECT_EQ(size, CPoint(30, 20));
    // The checks above are EXPECTs rather than ASSERTs, so a failure still reaches this cleanup.
    std::filesystem::remove_all(wideFolder);
}

TEST(UIDescription, OddElementsAreLeftOutAndTheRestStays)
{
    UIDescription description("");
    ASSERT_TRUE(description.parseText(R"(<?xml version="1.0"?>
        <vstgui-ui-description version="1">
          <colors><color name="bg" rgba="#10203040"/><color name="fg" red="1" green="2" blue="3"/></colors>
          <control-tags><control-tag name="Known" tag="7"/><control-tag name="Bad" tag="x"/></control-tags>
          <template name="view" size="100, 50" background-color="bg">
            <view class="NoSuchClass" origin="0, 0" size="10, 10">
              <view class="CSlider" control-tag="Known" origin="0, 0" size="10, 10"/>
            </view>
            <view class="CSlider" control-tag="Known" origin="1, 2" size="30, 10"/>
            <view class="CSlider" control-tag="Unknown" origin="1, 20" size="30, 10"/>
            <view class="CSlider" control-tag="Bad" origin="1, 35" size="30, 10"/>
          </template>
          <template name="flat" size="0, 10"/>
        </vstgui-ui-description>)"));

    auto root = adopt(description.createView("view", nullptr));
    auto* container = dynamic_cast<CViewContainer*>(root.get());
    ASSERT_NE(container, nullptr);
    // The hex rgba is read as red, green, blue, alpha in that order.
    EXPECT_EQ(container->getBackgroundColor(), CColor(0x10, 0x20, 0x30, 0x40));
    // The unknown class goes with its child; the three sliders stay, only one with a tag.
    ASSERT_EQ(container->getNbViews(), 3u);
    auto sliders = findViews<CSlider>(root);
    ASSERT_EQ(sliders.size(), 3u);
    // findViews follows the tree's order, so sliders[0] is the one named Known, with tag 7. Origin
    // (1,2) and size (30,10) give the rect (1,2,31,12). An unknown tag name and a tag that is not
    // a number both leave no tag (-1).
    EXPECT_EQ(sliders[0]->getTag(), 7);
    EXPECT_EQ(sliders[0]->getViewSize(), CRect(1, 2, 31, 12));
    EXPECT_EQ(sliders[1]->getTag(), -1);
    EXPECT_EQ(sliders[2]->getTag(), -1);

    CColor color;
    EXPECT_TRUE(description.getColor("fg", color));
    // A colour given as components with no alpha comes out opaque.
    EXPECT_EQ(color, CColor(1, 2, 3, 255));
    CPoint size;
    EXPECT_FALSE(description.getTemplateSize("flat", size)); // no area
    EXPECT_FALSE(description.getTemplateSize("absent", size));
}

TEST(UIDescription, PointsAndColoursAsWritten)
{
    struct PointCase
    {
        const char* text;
        bool ok;
        CPoint point;
    };
    // Exactly two numbers separated by a comma, with spaces allowed around either one, and
    // decimals and negatives accepted; any other count or separator fails.
    const PointCase points[] = {
        {"10, 20", true, {10, 20}},  {" 10 ,20 ", true, {10, 20}}, {"1.5, -2", true, {1.5, -2}},
        {"10", false, {}},           {"10, 20, 30", false, {}},    {"a, b", false, {}},
        {"10 20", false, {}},        {"", false, {}},
    };
    for (const auto& c : points) {
        UIAttributes attributes;
        attributes.setAttribute("size", c.text);
        CPoint p;
        // The point is compared only when parsing succeeds, since a failure leaves p's value
        // unchecked.
        EXPECT_EQ(attributes.getPointAttribute("size", p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p, c.point) << c.text;
        }
    }

    UIDescription description("");
    ASSERT_TRUE(description.parseText(
        R"(<vstgui-ui-description version="1"><colors><color name="named" rgba="#01020304"/></colors></vstgui-ui-description>)"));
    struct ColorCase
    {
        const char* text;
        bool ok;
        CColor color;
    };
    // Six hex digits mean opaque and eight carry the alpha. Names resolve only to colours defined
    // in the description; five digits, non-hex digits or an undefined name fail.
    const ColorCase colors[] = {
        {"#FF000080", true, {255, 0, 0, 128}}, {"#00ff00", true, {0, 255, 0, 255}},
        {"named", true, {1, 2, 3, 4}},         {"#12345", false, {}},
        {"#GG0000", false, {}},                {"red", false, {}},
    };
    for (const auto& c : colors) {
        CColor color;
        EXPECT_EQ(description.getColor(c.text, color), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
}

} // namespace
} // namespace quilm::test
