// The editor that Controller::createView makes: its life against the controller's count, the
// delegate calls, edits reaching the host, parameter changes reaching the controls, and a
// description that cannot be read. Everything here works without a window (openOffscreen).
#include "brandheader.h"
#include "definitions.h"
#include "editorfixture.h"
#include "hoststream.h"
#include "processorstate.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace quilm::test {
namespace {

using namespace VSTGUI;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::EditorView;

// The controller with the editor's calls into it recorded.
struct SpyController : Controller
{
    // Counts each call the editor makes into verifyView; the delegate test expects one call per
    // view except the frame, for each opening.
    int verified = 0;
    // The names of the editor notifications in the order they arrived; the tests compare the whole
    // sequence, so a repeated or missing notification fails them.
    std::vector<std::string> events;
    // The controller's reference count as it stood while editorDestroyed ran, before the editor
    // let its reference go.
    Steinberg::uint32 countAtDestroyed = 0;

    CView* verifyView(CView* view, const UIAttributes& a, const IUIDescription* d, VST3Editor* e) override
    {
        ++verified;
        // Returns the base result, so whatever view the real controller substitutes, such as the
        // header, still ends up in the frame.
        return Controller::verifyView(view, a, d, e);
    }
    void editorAttached(EditorView*) override { events.push_back("attached"); }
    void editorRemoved(EditorView*) override { events.push_back("removed"); }
    void editorDestroyed(EditorView*) override
    {
        events.push_back("destroyed");
        // release returns the count left after it, so an addRef and release pair reads the count
        // without changing it.
        addRef();
        countAtDestroyed = release();
    }
};

TEST(CreateView, OnlyTheEditorNameMakesAnEditor)
{
    ControllerFixture<> host;
    struct Case
    {
        const char* name;
        bool editor;
    };
    // Only the exact name gives an editor; null, empty, a different case and a trailing space each
    // give nullptr.
    for (const Case& c : {Case{"editor", true}, Case{nullptr, false}, Case{"", false}, Case{"Editor", false},
                          Case{"editor ", false}}) {
        Steinberg::IPlugView* view = host.controller->createView(c.name);
        // A null name is printed as "(null)" because streaming a null char pointer is undefined.
        EXPECT_EQ(view != nullptr, c.editor) << (c.name ? c.name : "(null)");
        if (view) {
            EXPECT_NE(dynamic_cast<VST3Editor*>(view), nullptr);
            // A result of zero from release means the editor was freed by this call.
            EXPECT_EQ(view->release(), 0u) << "the caller had the only reference";
        }
    }
}

TEST(CreateView, EachEditorHoldsTheControllerUntilReleased)
{
    ControllerFixture<SpyController> host;
    // Taken after the fixture is built, so the check at 78 counts only the two editors'
    // references.
    const auto base = host.refCount();
    Steinberg::IPlugView* first = host.controller->createView("editor");
    Steinberg::IPlugView* second = host.controller->createView("editor");
    ASSERT_TRUE(first && second);
    // Each call builds a new editor rather than handing back a shared one.
    EXPECT_NE(first, second);
    EXPECT_EQ(host.refCount(), base + 2);

    Steinberg::ViewRect size;
    // The size is known before any window is attached.
    ASSERT_EQ(first->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 720);
    EXPECT_EQ(size.getHeight(), 312);
    // The window type of the platform the editor is built for, and no other.
#if defined(_WIN32)
    EXPECT_EQ(first->isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), kResultOk);
    EXPECT_EQ(first->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), kResultFalse);
#else
    EXPECT_EQ(first->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(first->isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), kResultFalse);
#endif

    // The remaining editor still holds one reference, so the count drops to base + 1 rather than
    // base.
    first->release();
    EXPECT_EQ(host.refCount(), base + 1);
    // editorDestroyed saw base + 2, so the editor notifies the controller before it drops its own
    // reference.
    EXPECT_EQ(host.controller->countAtDestroyed, base + 2) << "told before letting go";
    second->release();
    EXPECT_EQ(host.refCount(), base);
    // Neither editor was attached to a window, so the only notifications are the two "destroyed".
    EXPECT_EQ(host.controller->events, (std::vector<std::string>{"destroyed", "destroyed"}));
}

TEST(CreateView, EveryViewPassesTheDelegateAndTheHeaderTakesItsPlace)
{
    ControllerFixture<SpyController> host;
    VST3Editor* editor = host.createEditor();
    // Both sides are compared as the delegate interface, so the test checks the same base
    // subobject of the controller.
    EXPECT_EQ(editor->getDelegate(), static_cast<IVST3EditorDelegate*>(host.controller));
    ASSERT_TRUE(editor->openOffscreen());
    // A second openOffscreen fails while the first set of views is still open.
    EXPECT_FALSE(editor->openOffscreen()) << "one set of views at a time";
    const auto views = findViews<CView>(editor->getFrame());
    // For example, 20 views found under the frame means 19 verifyView calls, since the frame
    // itself is never passed.
    EXPECT_EQ(static_cast<std::size_t>(host.controller->verified), views.size() - 1) << "all but the frame";
    auto headers = findViews<BrandHeader>(editor->getFrame());
    ASSERT_EQ(headers.size(), 1u);
    // 684 by 92 at (18, 12): the banner's own size, placed inside the 720 wide editor.
    EXPECT_EQ(frameRect(headers[0]), CRect(18, 12, 702, 104));

    // Closing drops the views (the header's timer stops with it); each opening builds new ones.
    const auto timers = Timers::runningCount();
    EXPECT_EQ(editor->removed(), kResultOk);
    // removed drops the frame, so a later openOffscreen can build a fresh one.
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(Timers::runningCount(), timers - 1);
    ASSERT_TRUE(editor->openOffscreen());
    // The second opening verifies a full new set of views, so the count doubles.
    EXPECT_EQ(static_cast<std::size_t>(host.controller->verified), 2 * (views.size() - 1));
    EXPECT_EQ(Timers::runningCount(), timers);
    editor->release(); // while open: the views go with it
    EXPECT_EQ(Timers::runningCount(), timers - 1);
}

struct EditorFixture : ::testing::Test
{
    ControllerFixture<> host;
    // Members are initialised in declaration order, so host must stay above editor: createEditor
    // runs before SetUp.
    VST3Editor* editor = host.createEditor();
    CFrame* frame = nullptr;

    void SetUp() override
    {
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->openOffscreen());
        // Every test here reads controls through this frame; it is valid only until TearDown
        // releases the editor.
        frame = editor->getFrame();
    }
    void TearDown() override { editor->release(); }

    // The place on a slider that stands for value.
    CPoint sliderPoint(CSlider* slider, double value)
    {
        // Frame coordinates, so the point can go straight to the frame's mouse handlers.
        const CRect r = frameRect(slider);
        // Leaves 2 px at each end of the track; for a slider 104 px wide, value 0.5 gives left + 2
        // + 0.5 × 100 = left + 52, at mid height.
        return {r.left + 2 + value * (r.getWidth() - 4), r.getCenter().y};
    }
};

TEST_F(EditorFixture, DraggingASliderEditsItsParameter)
{
    auto* attack = controlWithTag<CSlider>(frame, kParamAttack);
    auto* text = controlWithTag<CParamDisplay>(frame, kParamAttack);
    ASSERT_TRUE(attack && text);
    EXPECT_EQ(text->getDisplayText(), "2.0 ms");

    // up equals moved, so the release brings no new value.
    CPoint down = sliderPoint(attack, 0.5), moved = sliderPoint(attack, 0.75), up = sliderPoint(attack, 0.75);
    frame->onMouseDown(down, kLButton);
    frame->onMouseMoved(moved, kLButton);
    frame->onMouseUp(up, kLButton); // same place: no further perform
    const std::vector<EditCall> expected{{EditCall::kBegin, kParamAttack, 0},
                                         {EditCall::kPerform, kParamAttack, 0.5},
                                         {EditCall::kPerform, kParamAttack, 0.75},
                                         {EditCall::kEnd, kParamAttack, 0}};
    // The begin and end calls carry 0 as their value; only the perform calls carry the normalized
    // value.
    EXPECT_EQ(host.handler.calls, expected);
    // Exact equality: the controller holds exactly the value the slider sent.
    EXPECT_EQ(host.controller->getParamNormalized(kParamAttack), 0.75);
    EXPECT_EQ(text->getDisplayText(), "150.5 ms");
}

TEST_F(EditorFixture, SteppedParametersSendTheirSteps)
{
    auto* waveform = controlWithTag<CSegmentButton>(frame, kParamWaveform);
    auto* pulseWidth = controlWithTag<CSegmentButton>(frame, kParamPulseWidth);
    auto* bits = controlWithTag<CSlider>(frame, kParamBitDepth);
    ASSERT_TRUE(waveform && pulseWidth && bits);
    // The lists show the parameters' own texts.
    EXPECT_EQ(waveform->getSegmentNames(), (std::vector<std::string>{"PULSE", "TRIANGLE", "NOISE"}));
    EXPECT_EQ(pulseWidth->getSegmentNames(), (std::vector<std::string>{"12.5%", "25%", "50%", "75%"}));

    // getSegmentRect is in the button's own coordinates; shifting it by the button's origin in the
    // frame gives a point the frame can hit-test.
    auto segmentCenter = [](CSegmentButton* button, uint32_t index) {
        CRect r = button->getSegmentRect(index);
        const CPoint origin = button->localToFrame({0, 0});
        return r.offset(origin.x, origin.y).getCenter();
    };
    // Segment 1 of 3 is sent as 0.5, and segment 0 of the pulse width list as 0.0, as the expected
    // calls show.
    click(frame, segmentCenter(waveform, 1));
    click(frame, segmentCenter(waveform, 1)); // already chosen: nothing to tell the host
    click(frame, segmentCenter(pulseWidth, 0));
    // Bit Depth, 8 steps: dragging to 0.6 sends step 5 (0.625), and within that step nothing more.
    CPoint down = sliderPoint(bits, 0.6), within = sliderPoint(bits, 0.64);
    frame->onMouseDown(down, kLButton);
    frame->onMouseMoved(within, kLButton);
    frame->onMouseUp(within, kLButton);

    const std::vector<EditCall> expected{
        {EditCall::kBegin, kParamWaveform, 0},   {EditCall::kPerform, kParamWaveform, 0.5},
        {EditCall::kEnd, kParamWaveform, 0},     {EditCall::kBegin, kParamPulseWidth, 0},
        {EditCall::kPerform, kParamPulseWidth, 0.0}, {EditCall::kEnd, kParamPulseWidth, 0},
        {EditCall::kBegin, kParamBitDepth, 0},   {EditCall::kPerform, kParamBitDepth, 0.625},
        {EditCall::kEnd, kParamBitDepth, 0}};
    EXPECT_EQ(host.handler.calls, expected);
    EXPECT_EQ(bits->getValue(), 0.625) << "the slider sits on the step";
    EXPECT_EQ(controlWithTag<CParamDisplay>(frame, kParamBitDepth)->getDisplayText(), "9 bits");
}

TEST_F(EditorFixture, ControlsFollowTheParametersWithoutTellingTheHost)
{
    host.controller->setParamNormalized(kParamRelease, 0.25);
    EXPECT_EQ(controlWithTag<CSlider>(frame, kParamRelease)->getValue(), 0.25);
    EXPECT_EQ(controlWithTag<CParamDisplay>(frame, kParamRelease)->getDisplayText(), "257.5 ms");

    // The processor's state, as the host hands it to the controller.
    ProcessorState state;
    // Indexed by parameter tag, as the loop at 220 reads values[tag]; 1.0 selects the last of
    // three waveform segments and 1/3 the second of four pulse widths.
    const double values[kNumMainParameters] = {1.0, 1.0 / 3, 0.5, 0.25, 0.0, 0.2};
    std::copy(std::begin(values), std::end(values), state.values);
    ByteStream stream;
    ASSERT_EQ(writeProcessorState(&stream, state), kResultOk);
    // Back to the start, so setComponentState reads what writeProcessorState has just written.
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(host.controller->setComponentState(&stream), kResultOk);

    EXPECT_EQ(controlWithTag<CSegmentButton>(frame, kParamWaveform)->getSelectedSegment(), 2u);
    EXPECT_EQ(controlWithTag<CSegmentButton>(frame, kParamPulseWidth)->getSelectedSegment(), 1u);
    for (int32_t tag : {kParamAttack, kParamRelease, kParamBitDepth, kParamOutput})
        EXPECT_EQ(controlWithTag<CSlider>(frame, tag)->getValue(), values[tag]) << tag;
    EXPECT_EQ(controlWithTag<CParamDisplay>(frame, kParamOutput)->getDisplayText(), "20.0 %");
    // Neither setParamNormalized nor the state load produces an edit call.
    EXPECT_TRUE(host.handler.calls.empty());

    // Closed, the editor no longer follows (and is not reached any more).
    editor->removed();
    // After removed, this change must not reach the dropped controls; the test passes by not
    // touching freed views.
    host.controller->setParamNormalized(kParamRelease, 0.75);
}

TEST(CreateView, AnUnreadableDescriptionGivesAnEmptyEditor)
{
    const std::string garbled = ::testing::TempDir() + "garbled.uidesc";
    // Cut off inside a tag, so the file cannot be parsed.
    std::ofstream(garbled) << "<vstgui-ui-description version=\"1\"><template name=\"view\"";
    const std::string noTemplate = ::testing::TempDir() + "notemplate.uidesc";
    // Parses, but has no template named "view", which is the one the editor asks for.
    std::ofstream(noTemplate) << "<vstgui-ui-description version=\"1\"><template name=\"other\" size=\"10, 10\"/>"
                                 "</vstgui-ui-description>";

    for (const std::string& folderOrFile : {std::string("/nonexistent"), garbled, noTemplate}) {
        ControllerFixture<> host;
        // Only the folder case goes through createView and the resource folder override; the two
        // files are handed straight to the constructor.
        const bool isFile = folderOrFile != "/nonexistent";
        Steinberg::IPlugView* view =
            isFile ? new VST3Editor(host.controller, "view", folderOrFile.c_str()) : nullptr;
        if (!isFile) {
            setResourceFolderOverride(folderOrFile);
            view = host.controller->createView("editor"); // still an editor
        }
        ASSERT_NE(view, nullptr) << folderOrFile;
        auto* editor = dynamic_cast<VST3Editor*>(view);
        Steinberg::ViewRect size;
        view->getSize(&size);
        // With no template there is no size, so the width is 0.
        EXPECT_EQ(size.getWidth(), 0) << folderOrFile;
        EXPECT_FALSE(editor->openOffscreen()) << folderOrFile;
        // The handle is a placeholder; with no description behind it, attached fails before any
        // window is made.
        EXPECT_EQ(view->attached(reinterpret_cast<void*>(1), Steinberg::kPlatformTypeX11EmbedWindowID),
                  kResultFalse);
        EXPECT_EQ(view->removed(), kResultFalse);
        view->release();
    }
    std::remove(garbled.c_str());
    std::remove(noTemplate.c_str());
}

// A description file named by an absolute path is read from there, whatever the resource folder;
// on Windows that includes drive paths with either separator.
TEST(CreateView, AnAbsoluteDescriptionPathIsTakenAsItIs)
{
    ControllerFixture<> host;
    setResourceFolderOverride("/nonexistent");
    // The resource folder is overridden to a missing folder, so a 720 width below shows that the
    // absolute path itself was read.
    std::vector<std::string> paths{QUILM_RESOURCE_DIR "/fenk.uidesc"};
#if defined(_WIN32)
    // Wine's drive Z: is the root of the Unix file system.
    std::string backslashed = "Z:" QUILM_RESOURCE_DIR "\\fenk.uidesc";
    // Every slash becomes a backslash; the "Z:" prefix has none to change.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    paths.push_back("Z:" QUILM_RESOURCE_DIR "/fenk.uidesc");
    paths.push_back(backslashed);
#endif
    for (const std::string& path : paths) {
        // owned takes over the creation reference, so the editor is freed when the IPtr goes out
        // of scope at the end of each pass.
        Steinberg::IPtr<VST3Editor> editor = Steinberg::owned(new VST3Editor(host.controller, "view", path.c_str()));
        Steinberg::ViewRect size;
        editor->getSize(&size);
        EXPECT_EQ(size.getWidth(), 720) << path;
    }
}

} // namespace
} // namespace quilm::test
