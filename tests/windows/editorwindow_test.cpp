// The Windows bundle's editor as a Windows host meets it: the module loaded with LoadLibrary
// and InitDll, the controller from its factory, the editor attached to a top-level window of
// the host's. Looked at through the window's pixels, clicked with window messages, and opened
// again after the module was unloaded and loaded anew. Runs under Wine, which needs an X
// display for windows (Xvfb in the tests).
#include "bundle.h"
#include "definitions.h"
#include "hostobject.h"
#include "instance.h"

#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/uidescription.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace quilm::test {
namespace {

using namespace Steinberg;
using host::HostObject;
using VSTGUI::CColor;
using VSTGUI::CPoint;
using VSTGUI::CRect;

struct EditCall
{
    enum Kind { kBegin, kPerform, kEnd } kind;
    Vst::ParamID id;
    double value; // kPerform only
    bool operator==(const EditCall& o) const { return kind == o.kind && id == o.id && value == o.value; }
};

class RecordingHandler : public HostObject<Vst::IComponentHandler>
{
public:
    std::vector<EditCall> calls;

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return record({EditCall::kBegin, id, 0}); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        return record({EditCall::kPerform, id, value});
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return record({EditCall::kEnd, id, 0}); }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

private:
    tresult record(const EditCall& call)
    {
        calls.push_back(call);
        return kResultOk;
    }
};

// Handles the thread's messages for about ms milliseconds, as a host's message loop does.
void pumpMessages(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        // One message at a time against the clock: a window that never stops asking (a paint
        // that fails and so never validates) must not hold the test here.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

// A window's pixels as they are on screen (what the window painted), read through its DC.
class Capture
{
public:
    explicit Capture(HWND window)
    {
        RECT client{};
        GetClientRect(window, &client);
        width = client.right;
        height = client.bottom;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC windowDC = GetDC(window);
        HDC memoryDC = CreateCompatibleDC(windowDC);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(memoryDC, bitmap);
        BitBlt(memoryDC, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
        GdiFlush();
        if (bits)
            std::copy_n(static_cast<const uint32_t*>(bits), pixels.size(), pixels.begin());
        SelectObject(memoryDC, previous);
        DeleteObject(bitmap);
        DeleteDC(memoryDC);
        ReleaseDC(window, windowDC);
    }

    CColor at(CPoint p) const
    {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0, 0};
        const uint32_t word = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return CColor(static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
    }
    // How many pixels inside r differ from other's.
    int differences(const Capture& other, const CRect& r) const
    {
        int count = 0;
        for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
            for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
                count += at(CPoint(x, y)) != other.at(CPoint(x, y));
        return count;
    }

    int width = 0, height = 0;

private:
    std::vector<uint32_t> pixels;
};

LPARAM position(CPoint p)
{
    return MAKELPARAM(static_cast<int>(p.x), static_cast<int>(p.y));
}

void click(HWND window, CPoint p)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, position(p));
    PostMessageW(window, WM_LBUTTONUP, 0, position(p));
}

std::vector<HWND> childWindows(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Where the description in the bundle puts the header, the Waveform list and the Attack
// slider, in the editor's coordinates.
struct Layout
{
    CRect header, waveform, attack;
};

Layout readLayout()
{
    Layout layout;
    VSTGUI::UIDescription description(QUILM_BUNDLE_PATH "/Contents/Resources/fenk.uidesc");
    EXPECT_TRUE(description.parse());
    VSTGUI::SharedPointer<VSTGUI::CView> root(description.createView("view", nullptr), false);
    auto* container = dynamic_cast<VSTGUI::CViewContainer*>(root.get());
    if (!container)
        return layout;
    // The header is the custom view (a plain CView here, without the controller) of 684 x 92.
    for (VSTGUI::uint32_t i = 0; i < container->getNbViews(); ++i) {
        VSTGUI::CView* view = container->getView(i);
        if (view->getViewSize().getWidth() == 684 && view->getViewSize().getHeight() == 92)
            layout.header = view->getViewSize();
        if (auto* panel = dynamic_cast<VSTGUI::CViewContainer*>(view)) {
            for (VSTGUI::uint32_t j = 0; j < panel->getNbViews(); ++j) {
                VSTGUI::CView* control = panel->getView(j);
                const CRect r = CRect(control->getViewSize()).offset(view->getViewSize().left, view->getViewSize().top);
                auto* list = dynamic_cast<VSTGUI::CSegmentButton*>(control);
                auto* slider = dynamic_cast<VSTGUI::CSlider*>(control);
                if (list && list->getTag() == kParamWaveform)
                    layout.waveform = r;
                if (slider && slider->getTag() == kParamAttack)
                    layout.attack = r;
            }
        }
    }
    return layout;
}

class EditorWindow : public ::testing::Test
{
protected:
    HWND hostWindow = nullptr;
    RecordingHandler handler; // outlives the instance, which may still call it in the end
    std::unique_ptr<host::Bundle> bundle;
    std::unique_ptr<host::Instance> instance;

    static LRESULT CALLBACK hostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void SetUp() override
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TestHostWindow";
        RegisterClassExW(&windowClass); // fails harmlessly when an earlier test registered it
        hostWindow = createHostWindow();
        ASSERT_TRUE(hostWindow) << "no window: is there an X display for Wine?";
        loadBundle();
    }
    // A popup shown without activation: Wine hands such a window to no window manager, and so
    // does not wait (2 s, with none running under Xvfb) for one when it goes.
    static HWND createHostWindow()
    {
        HWND window = CreateWindowExW(0, L"TestHostWindow", L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 800, 400,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        pumpMessages(20);
        return window;
    }
    void TearDown() override
    {
        unloadBundle();
        if (hostWindow)
            DestroyWindow(hostWindow);
    }

    void loadBundle()
    {
        std::string error;
        bundle = host::Bundle::load(QUILM_BUNDLE_PATH, error);
        ASSERT_TRUE(bundle) << error;
        instance = host::Instance::create(*bundle->factory(), error);
        ASSERT_TRUE(instance) << error;
    }
    void unloadBundle()
    {
        instance.reset(); // everything of the module goes before the module
        bundle.reset();
    }

    // Opens the editor, looks at it, animates, takes a click on NOISE, and closes it again.
    void openPaintClickAndClose()
    {
        const Layout layout = readLayout();
        ASSERT_FALSE(layout.header.isEmpty());
        ASSERT_FALSE(layout.waveform.isEmpty());
        ASSERT_FALSE(layout.attack.isEmpty());

        handler.calls.clear();
        Vst::IEditController* controller = instance->controller();
        controller->setComponentHandler(&handler);
        controller->setParamNormalized(kParamWaveform, 0);
        controller->setParamNormalized(kParamAttack, 1.0);
        IPtr<IPlugView> view = owned(controller->createView("editor"));
        ASSERT_TRUE(view);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.getWidth(), 720) << "the description from the bundle's Resources";
        EXPECT_EQ(size.getHeight(), 312);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);

        ASSERT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultOk);
        const std::vector<HWND> children = childWindows(hostWindow);
        ASSERT_EQ(children.size(), 1u);
        const HWND editorWindow = children[0];
        EXPECT_TRUE(GetWindowLongW(editorWindow, GWL_STYLE) & WS_CHILD);
        EXPECT_TRUE(IsWindowVisible(editorWindow));
        pumpMessages(200);

        // The background, a letter of the header (the I's stem, in the colours between palette
        // entries 0 and 1 during its first second) and the Waveform list with SAW lit.
        const Capture first(editorWindow);
        ASSERT_EQ(first.width, 720);
        ASSERT_EQ(first.height, 312);
        EXPECT_EQ(first.at({3, 3}), CColor(0x15, 0x15, 0x1B));
        const CPoint letterI(layout.header.left + 119, layout.header.top + 33);
        const CColor letter = first.at(letterI);
        EXPECT_TRUE(letter.red >= 111 && letter.red <= 200 && letter.green >= 231 && letter.blue >= 101)
            << "the I shows (" << int(letter.red) << ", " << int(letter.green) << ", " << int(letter.blue) << ")";
        const CRect& list = layout.waveform;
        const CPoint saw(list.left + 4, list.top + 4), noise(list.left + list.getWidth() * 2 / 3 + 4, list.top + 4);
        const CColor lit = first.at(saw), unlit = first.at(noise);
        EXPECT_NE(lit, unlit);

        // The header's colours move with its 50 ms timer; nothing else changes.
        pumpMessages(150);
        const Capture later(editorWindow);
        EXPECT_NE(later.at(letterI), letter);
        EXPECT_GT(later.differences(first, layout.header), 0);
        EXPECT_EQ(later.differences(first, CRect(0, layout.header.bottom, 720, 312)), 0);

        // A click on NOISE: one edit for the host, and the window shows it.
        click(editorWindow, CPoint(list.left + list.getWidth() * 5 / 6, list.getCenter().y));
        pumpMessages(100);
        const std::vector<EditCall> expected{{EditCall::kBegin, kParamWaveform, 0},
                                             {EditCall::kPerform, kParamWaveform, 1.0},
                                             {EditCall::kEnd, kParamWaveform, 0}};
        EXPECT_EQ(handler.calls, expected);
        EXPECT_EQ(controller->getParamNormalized(kParamWaveform), 1.0);
        const Capture clicked(editorWindow);
        EXPECT_EQ(clicked.at(noise), lit);
        EXPECT_EQ(clicked.at(saw), unlit);

        // A drag on Attack from its middle to a quarter, released left of the window (the
        // mouse is captured): the edit follows each step down to 0 and ends with the release.
        const CRect& slider = layout.attack;
        const double y = slider.getCenter().y;
        handler.calls.clear();
        PostMessageW(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, position({slider.getCenter().x, y}));
        PostMessageW(editorWindow, WM_MOUSEMOVE, MK_LBUTTON, position({slider.left + slider.getWidth() / 4, y}));
        PostMessageW(editorWindow, WM_LBUTTONUP, 0, position({-40, y}));
        pumpMessages(50);
        ASSERT_EQ(handler.calls.size(), 5u);
        EXPECT_EQ(handler.calls.front(), (EditCall{EditCall::kBegin, kParamAttack, 0}));
        EXPECT_NEAR(handler.calls[1].value, 0.5, 0.02);
        EXPECT_NEAR(handler.calls[2].value, 0.25, 0.02);
        EXPECT_EQ(handler.calls[3], (EditCall{EditCall::kPerform, kParamAttack, 0.0}));
        EXPECT_EQ(handler.calls.back(), (EditCall{EditCall::kEnd, kParamAttack, 0}));
        EXPECT_EQ(controller->getParamNormalized(kParamAttack), 0.0);
        EXPECT_EQ(GetCapture(), nullptr) << "released with the last button";

        // Another window takes the mouse in the middle of a drag: the edit ends there.
        handler.calls.clear();
        SendMessageW(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, position(slider.getCenter()));
        EXPECT_EQ(GetCapture(), editorWindow);
        SetCapture(hostWindow);
        ReleaseCapture();
        ASSERT_FALSE(handler.calls.empty());
        EXPECT_EQ(handler.calls.back(), (EditCall{EditCall::kEnd, kParamAttack, 0}));

        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(childWindows(hostWindow).empty());
    }
};

TEST_F(EditorWindow, OpensPaintsAnimatesTakesAClickAndOpensAgainAfterTheModuleIsReloaded)
{
    openPaintClickAndClose();
    if (HasFatalFailure())
        return;

    const wchar_t* moduleName = L"QUILM-FENK.vst3";
    EXPECT_TRUE(GetModuleHandleW(moduleName));
    unloadBundle();
    EXPECT_FALSE(GetModuleHandleW(moduleName)) << "the module stays loaded";
    loadBundle();
    openPaintClickAndClose();
}

// Hosts that release the editor without removing it, that destroy their window before removing
// the editor, and that close the editor in answer to an edit, from inside the editor window's
// own message: no window, mouse capture or reference is left, and the editor opens again.
TEST_F(EditorWindow, HostsThatCloseItAbruptlyLeaveNothingBehind)
{
    Vst::IEditController* controller = instance->controller();
    auto references = [controller] {
        controller->addRef();
        return controller->release();
    };
    const uint32 base = references();
    auto openAgain = [&] {
        IPtr<IPlugView> view = owned(controller->createView("editor"));
        ASSERT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultOk);
        ASSERT_EQ(childWindows(hostWindow).size(), 1u);
        pumpMessages(50);
        EXPECT_EQ(Capture(childWindows(hostWindow)[0]).at({3, 3}), CColor(0x15, 0x15, 0x1B));
        EXPECT_EQ(view->removed(), kResultOk);
    };

    IPtr<IPlugView> view = owned(controller->createView("editor"));
    ASSERT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultOk);
    pumpMessages(50);
    view = nullptr;
    EXPECT_TRUE(childWindows(hostWindow).empty());
    EXPECT_EQ(references(), base);

    view = owned(controller->createView("editor"));
    ASSERT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultOk);
    pumpMessages(50);
    DestroyWindow(hostWindow); // with the editor's window inside
    hostWindow = createHostWindow();
    EXPECT_EQ(view->removed(), kResultOk);
    view = nullptr;
    EXPECT_EQ(references(), base);
    openAgain();

    struct ClosingHandler : RecordingHandler
    {
        IPtr<IPlugView>* view = nullptr;
        tresult PLUGIN_API endEdit(Vst::ParamID id) override
        {
            RecordingHandler::endEdit(id);
            (*view)->removed();
            *view = nullptr; // the host's last reference
            return kResultOk;
        }
    } closing;
    closing.view = &view;
    controller->setComponentHandler(&closing);
    struct RestoreHandler // also when an assertion below ends the test early
    {
        Vst::IEditController* controller;
        Vst::IComponentHandler* handler;
        ~RestoreHandler() { controller->setComponentHandler(handler); }
    } restore{controller, &handler};
    controller->setParamNormalized(kParamWaveform, 0);
    view = owned(controller->createView("editor"));
    ASSERT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultOk);
    const HWND editorWindow = childWindows(hostWindow).at(0);
    const Layout layout = readLayout();
    SendMessageW(editorWindow, WM_LBUTTONDOWN, MK_LBUTTON, position(layout.waveform.getCenter()));
    pumpMessages(50);
    EXPECT_EQ(closing.calls.size(), 3u);
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsWindow(editorWindow));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(references(), base);
    openAgain();
}

TEST_F(EditorWindow, RefusesWhatItCannotAttachTo)
{
    const struct
    {
        const char* what;
        void* parent;
        FIDString type;
    } cases[] = {
        {"no window", nullptr, kPlatformTypeHWND},
        {"a handle that is no window", reinterpret_cast<void*>(0x7ff0), kPlatformTypeHWND},
        {"another platform", hostWindow, kPlatformTypeX11EmbedWindowID},
    };
    for (const auto& c : cases) {
        IPtr<IPlugView> view = owned(instance->controller()->createView("editor"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->attached(c.parent, c.type), kResultFalse) << c.what;
        EXPECT_TRUE(childWindows(hostWindow).empty()) << c.what;
        EXPECT_EQ(view->removed(), kResultFalse) << c.what;
    }
}

} // namespace
} // namespace quilm::test
