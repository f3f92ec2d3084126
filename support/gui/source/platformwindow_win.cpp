// The editor's window on Windows: a WS_CHILD window of the host's HWND of the template's size.
// It paints through a back buffer (a 32-bit DIB selected into a memory DC, drawn with
// CGdiDrawContext, then copied to the window with BitBlt), hands its mouse messages to the
// editor (the mouse captured from a button's press to the release of the last button), and its
// WM_TIMER is the editor's tick.
#include "platformwindow.h"

#include "vstgui/lib/gdidrawcontext.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <cmath>

#include <windows.h>
#include <windowsx.h>

namespace VSTGUI {
namespace {

constexpr wchar_t kWindowClassName[] = L"VST3EditorWindow";
constexpr UINT_PTR kTickTimerId = 1;

// The module that holds this code (the plug-in's DLL): the window class belongs to it, so two
// plug-ins with this editor layer in one process do not meet.
HINSTANCE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

int32_t modifiers(WPARAM keys)
{
    int32_t state = 0;
    if (keys & MK_SHIFT)
        state |= kShift;
    if (keys & MK_CONTROL)
        state |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        state |= kAlt;
    return state;
}

// The buttons held during a move.
int32_t heldButtons(WPARAM keys)
{
    int32_t state = modifiers(keys);
    if (keys & MK_LBUTTON)
        state |= kLButton;
    if (keys & MK_MBUTTON)
        state |= kMButton;
    if (keys & MK_RBUTTON)
        state |= kRButton;
    return state;
}

// The button that a press or release message is about.
int32_t messageButton(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return kLButton;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return kMButton;
    default:
        return kRButton;
    }
}

CPoint messagePoint(LPARAM position)
{
    // Signed: while the mouse is captured it may be left of or above the window.
    return CPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window class is registered while windows of it exist and unregistered with the last one,
// so that no class of this module outlives it: after an unload and a reload (possibly at another
// address) the class is registered afresh. UI thread only.
class WindowClass
{
public:
    static bool acquire()
    {
        if (users == 0) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = windowProc;
            windowClass.hInstance = thisModule();
            windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            windowClass.lpszClassName = kWindowClassName;
            // No background brush and no CS_HREDRAW/CS_VREDRAW: every paint covers its
            // region from the back buffer.
            if (!RegisterClassExW(&windowClass))
                return false;
        }
        ++users;
        return true;
    }
    static void release()
    {
        if (--users == 0)
            UnregisterClassW(kWindowClassName, thisModule());
    }

private:
    static inline int users = 0;
};

class Win32PlatformWindow final : public PlatformWindow
{
public:
    explicit Win32PlatformWindow(VST3Editor& editor) : editor(editor) {}

    ~Win32PlatformWindow() override
    {
        if (hwnd) {
            // Messages sent while the window goes (WM_DESTROY, WM_CAPTURECHANGED, ...) no
            // longer reach this object or the editor, which may be half destroyed by now.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            KillTimer(hwnd, kTickTimerId);
            DestroyWindow(hwnd);
        }
        if (backDC) {
            if (previousBitmap)
                SelectObject(backDC, previousBitmap);
            DeleteDC(backDC);
        }
        if (backBitmap)
            DeleteObject(backBitmap);
        if (classAcquired)
            WindowClass::release();
    }

    bool open(HWND parent, int width, int height)
    {
        if (!IsWindow(parent) || width <= 0 || height <= 0)
            return false;
        classAcquired = WindowClass::acquire();
        if (!classAcquired)
            return false;

        // Top-down (negative height), 32 bits per pixel: row 0 is the window's top row.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        backDC = CreateCompatibleDC(nullptr);
        if (!backDC)
            return false;
        backBitmap = CreateDIBSection(backDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!backBitmap)
            return false;
        previousBitmap = SelectObject(backDC, backBitmap);

        hwnd = CreateWindowExW(0, kWindowClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                               height, parent, nullptr, thisModule(), nullptr);
        if (!hwnd)
            return false;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return SetTimer(hwnd, kTickTimerId, kPlatformTickMs, nullptr) != 0;
    }

    void invalidRect(const CRect& rect) override
    {
        if (!hwnd)
            return;
        // Whole pixels covering rect.
        const RECT r{static_cast<LONG>(std::floor(rect.left)), static_cast<LONG>(std::floor(rect.top)),
                     static_cast<LONG>(std::ceil(rect.right)), static_cast<LONG>(std::ceil(rect.bottom))};
        InvalidateRect(hwnd, &r, FALSE);
    }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1; // the paint covers its region: erasing first would only flicker
        case WM_TIMER:
            if (wParam != kTickTimerId)
                break;
            editor.onPlatformTick();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Moves and the release reach the window even outside it, until the last button is up.
            SetCapture(window);
            editor.onPlatformMouseDown(messagePoint(lParam), messageButton(message) | modifiers(wParam));
            editor.onPlatformEventsDone();
            return 0;
        case WM_MOUSEMOVE:
            editor.onPlatformMouseMoved(messagePoint(lParam), heldButtons(wParam));
            editor.onPlatformEventsDone();
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            editor.onPlatformMouseUp(messagePoint(lParam), messageButton(message) | modifiers(wParam));
            if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && GetCapture() == window)
                ReleaseCapture();
            editor.onPlatformEventsDone();
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the mouse in the middle of a gesture (a host's dialog, the
            // task switcher): the gesture ends as if released, so that its edit is closed.
            // After our own release there is no gesture left, and nothing happens.
            if (reinterpret_cast<HWND>(lParam) != window) {
                editor.onPlatformMouseCancel();
                editor.onPlatformEventsDone();
            }
            return 0;
        case WM_NCDESTROY:
            // Destroyed with the host's window before the editor was removed: forget the
            // handle, which Windows may give to another window.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            hwnd = nullptr;
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    VST3Editor& getEditor() const { return editor; }

private:
    void paint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (!dc)
            return;
        const RECT& r = ps.rcPaint;
        if (r.right > r.left && r.bottom > r.top) {
            try {
                auto context = makeOwned<CGdiDrawContext>(backDC);
                editor.drawContent(context, CRect(r.left, r.top, r.right, r.bottom));
            } catch (...) { // no memory for this paint: what the back buffer holds is shown
            }
            GdiFlush();
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backDC, r.left, r.top, SRCCOPY);
        }
        EndPaint(hwnd, &ps);
    }

    VST3Editor& editor;
    HWND hwnd = nullptr;
    bool classAcquired = false;
    HDC backDC = nullptr;
    HBITMAP backBitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<Win32PlatformWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The call may close the window (the host removes the editor in answer to an edit): the
    // editor then keeps it until the call is over, and destroys it when `call` ends, after which
    // nothing here touches it. No exception may pass into the system's message dispatch.
    try {
        PlatformCall call(window->getEditor());
        return window->handle(hwnd, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

} // namespace

const char* PlatformWindow::platformType()
{
    return Steinberg::kPlatformTypeHWND;
}

std::unique_ptr<PlatformWindow> PlatformWindow::create(VST3Editor& editor, void* parent, Steinberg::IPlugFrame*,
                                                       int width, int height)
{
    if (!parent)
        return nullptr;
    auto window = std::make_unique<Win32PlatformWindow>(editor);
    if (!window->open(static_cast<HWND>(parent), width, height))
        return nullptr;
    return window;
}

void PlatformWindow::settle() {}

void PlatformWindow::settleNow() {}

} // namespace VSTGUI
