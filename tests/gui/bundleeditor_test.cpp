// The editor of the built bundle, as a Linux host meets it: the bundle loaded with dlopen, the
// controller from its factory, the editor attached to a window of the host's. It finds
// fenk.uidesc in the bundle's Resources folder by itself, paints, and takes a click.
#include "definitions.h"
#include "editorfixture.h"
#include "instance.h"

#include "bundle.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/uidescription/uidescription.h"

#include "x11host.h" // last: it brings Xlib's macros

namespace quilm::test {
namespace {

using namespace VSTGUI;

class BundleEditor : public X11Host
{
protected:
    std::unique_ptr<host::Bundle> bundle;
    std::unique_ptr<host::Instance> instance;

    void SetUp() override
    {
        X11Host::SetUp();
        if (IsSkipped())
            return;
        std::string error;
        bundle = host::Bundle::load(QUILM_BUNDLE_PATH, error);
        ASSERT_TRUE(bundle) << error;
        instance = host::Instance::create(*bundle->factory(), error);
        ASSERT_TRUE(instance) << error;
    }
    void TearDown() override
    {
        instance.reset(); // everything of the module goes before the module
        bundle.reset();
        X11Host::TearDown();
    }
};

// Where the description puts the Waveform list, in the editor's coordinates.
CRect waveformRect()
{
    UIDescription description(QUILM_BUNDLE_PATH "/Contents/Resources/fenk.uidesc");
    EXPECT_TRUE(description.parse());
    SharedPointer<CView> root(description.createView("view", nullptr), false);
    auto* list = root ? controlWithTag<CSegmentButton>(root, kParamWaveform) : nullptr;
    return list ? frameRect(list) : CRect();
}

TEST_F(BundleEditor, OpensPaintsAndTakesAClick)
{
    RecordingHandler handler;
    Vst::IEditController* controller = instance->controller();
    controller->setComponentHandler(&handler);
    IPtr<IPlugView> view = owned(controller->createView("editor"));
    ASSERT_TRUE(view);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 720) << "the description from the bundle's Resources";
    EXPECT_EQ(size.getHeight(), 312);

    view->setFrame(&hostFrame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    hostFrame.run(100);
    auto windows = children();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(pixel(windows[0], {3, 3}), CColor(0x15, 0x15, 0x1B));

    // Waveform's three entries side by side: click the last, NOISE.
    const CRect list = waveformRect();
    ASSERT_FALSE(list.isEmpty());
    const CPoint first(list.left + 4, list.top + 4), last(list.left + list.getWidth() * 5 / 6, list.getCenter().y);
    const CColor lit = pixel(windows[0], first);
    sendClick(windows[0], last);
    hostFrame.run(100);
    const std::vector<EditCall> expected{{EditCall::kBegin, kParamWaveform, 0},
                                         {EditCall::kPerform, kParamWaveform, 1.0},
                                         {EditCall::kEnd, kParamWaveform, 0}};
    EXPECT_EQ(handler.calls, expected);
    EXPECT_EQ(controller->getParamNormalized(kParamWaveform), 1.0);
    EXPECT_NE(pixel(windows[0], first), lit);
    EXPECT_EQ(pixel(windows[0], {list.left + list.getWidth() * 2 / 3 + 4, list.top + 4}), lit);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(hostFrame.registrations(), 0u);
    EXPECT_TRUE(children().empty());
    view = nullptr;
    controller->setComponentHandler(nullptr);
}

} // namespace
} // namespace quilm::test
