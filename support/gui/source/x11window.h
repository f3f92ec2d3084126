// The editor's X11 child window (private to the editor layer): its own display connection, a
// window inside the host's window announced through XEmbed, cairo painting through a back
// buffer, and mouse and expose events handed to callbacks.
#pragma once

#include "vstgui/lib/cbuttonstate.h"
#include "vstgui/lib/crect.h"

#include <functional>
#include <memory>

namespace VSTGUI {

class CDrawContext;

class X11Window
{
public:
    struct Callbacks
    {
        std::function<void(const CRect&)> expose;
        std::function<void(const CPoint&, const CButtonState&)> mouseDown, mouseMoved, mouseUp;
    };

    // A mapped child of parent (an X11 window id) of width x height pixels; nullptr when there is
    // no display or the parent is not a window.
    static std::unique_ptr<X11Window> create(unsigned long parent, int width, int height, Callbacks callbacks);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    unsigned long getWindowID() const;
    // The display connection's file descriptor, readable when events wait.
    int getFileDescriptor() const;
    // Handles every event that has arrived, without waiting.
    void processEvents();
    // Lets draw paint rect (window coordinates) into the back buffer, then shows that part.
    void paint(const CRect& rect, const std::function<void(CDrawContext*)>& draw);

private:
    struct Impl;
    explicit X11Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace VSTGUI
