#include "x11window.h"

#include "vstgui/lib/cairodrawcontext.h"

#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace VSTGUI {
namespace {

// Xlib's default error handler ends the process. A host's window can vanish under us (the
// host closes it before removing the editor), so the calls that touch it run with this trap
// in place of the host's handler, restored right after.
bool gErrorTrapped = false;

int trapError(Display*, XErrorEvent*)
{
    gErrorTrapped = true;
    return 0;
}

class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : display(display)
    {
        gErrorTrapped = false;
        previous = XSetErrorHandler(trapError);
    }
    // Waits for the server's answers to everything sent so far; true if one was an error.
    bool failed()
    {
        XSync(display, False);
        return gErrorTrapped;
    }
    ~ErrorTrap()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }

private:
    Display* display;
    XErrorHandler previous;
};

int32_t buttonState(unsigned int button, unsigned int modifiers)
{
    int32_t state = 0;
    if (button == Button1)
        state |= kLButton;
    else if (button == Button2)
        state |= kMButton;
    else if (button == Button3)
        state |= kRButton;
    if (modifiers & ShiftMask)
        state |= kShift;
    if (modifiers & ControlMask)
        state |= kControl;
    if (modifiers & Mod1Mask)
        state |= kAlt;
    return state;
}

int32_t heldButtons(unsigned int modifiers)
{
    int32_t state = buttonState(0, modifiers);
    if (modifiers & Button1Mask)
        state |= kLButton;
    if (modifiers & Button2Mask)
        state |= kMButton;
    if (modifiers & Button3Mask)
        state |= kRButton;
    return state;
}

} // namespace

// The window paints from a cairo image (the back buffer) that is copied to the window with
// XPutImage. Going through an image rather than a cairo surface on the window keeps cairo out
// of the display connection, whose per-display records cairo would otherwise keep after the
// connection closes, once for every opening of the editor.
struct X11Window::Impl
{
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    Visual* visual = nullptr;  // 24-bit TrueColor: the image's 0x00RRGGBB words as they are
    int width = 0, height = 0;
    cairo_surface_t* backBuffer = nullptr;
    XImage* image = nullptr;   // the back buffer's pixels as X sees them (data not owned)
    Callbacks callbacks;

    ~Impl()
    {
        if (image) {
            image->data = nullptr; // the back buffer's
            XDestroyImage(image);
        }
        if (backBuffer)
            cairo_surface_destroy(backBuffer);
        if (display) {
            if (window) {
                ErrorTrap trap(display);
                XDestroyWindow(display, window);
            }
            if (colormap)
                XFreeColormap(display, colormap);
            XCloseDisplay(display);
        }
    }
};

std::unique_ptr<X11Window> X11Window::create(unsigned long parent, int width, int height, Callbacks callbacks)
{
    if (parent == 0 || width <= 0 || height <= 0)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display)
        return nullptr;
    impl->width = width;
    impl->height = height;
    impl->callbacks = std::move(callbacks);
    Display* display = impl->display;

    XVisualInfo visualInfo;
    if (!XMatchVisualInfo(display, DefaultScreen(display), 24, TrueColor, &visualInfo)
        || visualInfo.red_mask != 0xff0000 || visualInfo.green_mask != 0xff00 || visualInfo.blue_mask != 0xff)
        return nullptr;
    impl->visual = visualInfo.visual;
    {
        ErrorTrap trap(display);
        // Our own visual and colormap, so that the window does not depend on the parent's.
        impl->colormap = XCreateColormap(display, parent, impl->visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = impl->colormap;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
        impl->window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                     0, 24, InputOutput, impl->visual,
                                     CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        if (trap.failed()) {
            impl->window = 0; // never made: the parent is not a window
            impl->colormap = 0;
            return nullptr;
        }
        // XEmbed: protocol version 0, and the client wants to be mapped.
        const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
        const long info[2] = {0, 1};
        XChangeProperty(display, impl->window, xembedInfo, xembedInfo, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        XMapWindow(display, impl->window);
        if (trap.failed())
            return nullptr;
    }

    impl->backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(impl->backBuffer) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    impl->image = XCreateImage(display, impl->visual, 24, ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(impl->backBuffer)),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                               cairo_image_surface_get_stride(impl->backBuffer));
    if (!impl->image)
        return nullptr;
    // cairo's words are in this machine's byte order; Xlib converts for the server.
    const uint32_t probe = 1;
    impl->image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
    XFlush(display);
    return std::unique_ptr<X11Window>(new X11Window(std::move(impl)));
}

X11Window::X11Window(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

X11Window::~X11Window() = default;

unsigned long X11Window::getWindowID() const
{
    return impl->window;
}

int X11Window::getFileDescriptor() const
{
    return ConnectionNumber(impl->display);
}

void X11Window::processEvents()
{
    Display* display = impl->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != impl->window)
            continue;
        const Callbacks& cb = impl->callbacks;
        switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            if (cb.expose)
                cb.expose(CRect(e.x, e.y, e.x + e.width, e.y + e.height));
            break;
        }
        case ButtonPress:
            // Buttons 4 to 7 are the wheel, which the controls do not use.
            if (event.xbutton.button <= Button3 && cb.mouseDown)
                cb.mouseDown(CPoint(event.xbutton.x, event.xbutton.y),
                             buttonState(event.xbutton.button, event.xbutton.state));
            break;
        case ButtonRelease:
            if (event.xbutton.button <= Button3 && cb.mouseUp)
                cb.mouseUp(CPoint(event.xbutton.x, event.xbutton.y),
                           buttonState(event.xbutton.button, event.xbutton.state));
            break;
        case MotionNotify:
            if (cb.mouseMoved)
                cb.mouseMoved(CPoint(event.xmotion.x, event.xmotion.y), heldButtons(event.xmotion.state));
            break;
        default:
            break;
        }
    }
}

void X11Window::paint(const CRect& rect, const std::function<void(CDrawContext*)>& draw)
{
    CRect r(rect);
    r.bound(CRect(0, 0, impl->width, impl->height));
    if (r.isEmpty())
        return;
    cairo_t* cr = cairo_create(impl->backBuffer);
    {
        auto context = makeOwned<CCairoDrawContext>(cr);
        draw(context);
    }
    cairo_destroy(cr);
    cairo_surface_flush(impl->backBuffer);

    // Whole pixels covering r.
    const int left = static_cast<int>(std::floor(r.left)), top = static_cast<int>(std::floor(r.top));
    const int right = static_cast<int>(std::ceil(r.right)), bottom = static_cast<int>(std::ceil(r.bottom));
    GC gc = DefaultGC(impl->display, DefaultScreen(impl->display));
    XPutImage(impl->display, impl->window, gc, impl->image, left, top, left, top,
              static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
    XFlush(impl->display);
}

} // namespace VSTGUI
