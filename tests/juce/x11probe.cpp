/*
 * XProbe opens its own Xlib connection to the default display when it is built and closes it when
 * destroyed; if the connection failed, every query returns an empty or zeroed answer. children
 * lists a window's direct children, and state reads its size and whether it is viewable. pixels
 * relies on state before reading the image, and isTopLevel searches the root window's children.
 */
#include "x11probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace quilm::jucehost
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

XProbe::XProbe() : display (XOpenDisplay (nullptr)) {}

XProbe::~XProbe()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

std::vector<unsigned long> XProbe::children (unsigned long window) const
{
    std::vector<unsigned long> result;
    Window root = 0, parent = 0, *list = nullptr;
    unsigned int count = 0;

    if (display != nullptr && XQueryTree (asDisplay (display), window, &root, &parent, &list, &count) != 0)
    {
        // XQueryTree returns zero on failure; on success, the list Xlib allocated is copied and
        // then freed.
        result.assign (list, list + count);
        if (list != nullptr)
            XFree (list);
    }
    return result;
}

XWindowState XProbe::state (unsigned long window) const
{
    XWindowState result;
    XWindowAttributes attributes;

    if (display != nullptr && XGetWindowAttributes (asDisplay (display), window, &attributes) != 0)
    {
        result.id = window;
        result.width = attributes.width;
        result.height = attributes.height;
        // Viewable means the window is mapped and every one of its ancestors is mapped too.
        result.viewable = attributes.map_state == IsViewable;
    }
    return result;
}

std::vector<std::uint32_t> XProbe::pixels (unsigned long window) const
{
    std::vector<std::uint32_t> result;
    const auto s = state (window);

    // Reading an unviewable or zero-sized window is an X error, so it gets an empty result
    // instead.
    if (! s.viewable || s.width <= 0 || s.height <= 0)
        return result;

    XImage* image = XGetImage (asDisplay (display), window, 0, 0, (unsigned) s.width, (unsigned) s.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return result;

    result.reserve ((size_t) s.width * (size_t) s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            result.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xFFFFFFu);

    XDestroyImage (image);
    return result;
}

bool XProbe::isTopLevel (unsigned long window) const
{
    if (display == nullptr)
        return false;
    // Only the root's direct children count; a window nested deeper is not top level.
    const auto topLevel = children (DefaultRootWindow (asDisplay (display)));
    return std::find (topLevel.begin(), topLevel.end(), window) != topLevel.end();
}

} // namespace quilm::jucehost
