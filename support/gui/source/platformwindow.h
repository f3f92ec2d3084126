// The editor's window on this platform (private to the editor layer): a child of the host's
// window that shows the editor's content, hands mouse events to the editor and drives its
// periodic tick. One implementation per platform, chosen at build time:
//   platformwindow_x11.cpp  an X11 window embedded through XEmbed; its events and the tick come
//                           from the host's Steinberg::Linux::IRunLoop
//   platformwindow_win.cpp  a Win32 child window; the tick is its WM_TIMER
// Everything the two share (what the frame draws, mouse handling, CVSTGUITimers, closing the
// editor from inside one of the window's calls) lives in VST3Editor.
#pragma once

#include "vstgui/lib/crect.h"

#include "pluginterfaces/base/smartpointer.h"

#include <memory>

namespace Steinberg {
class IPlugFrame;
}

namespace VSTGUI {

class VST3Editor;

// The period of the windows' tick in milliseconds: about 60 paints a second at most, and finer
// than any CVSTGUITimer the views use.
constexpr unsigned kPlatformTickMs = 16;

class PlatformWindow
{
public:
    // The kind of parent handle this build's windows live in: "X11EmbedWindowID" or "HWND".
    static const char* platformType();

    // A visible child of parent (the host's window, of platformType()) of width x height pixels
    // showing editor's content; nullptr when parent is no window or the host lacks what the
    // platform needs (X11: an IRunLoop from frame). The editor outlives its window.
    static std::unique_ptr<PlatformWindow> create(VST3Editor& editor, void* parent, Steinberg::IPlugFrame* frame,
                                                  int width, int height);

    // Called where the host calls into the editor: finishes what a window closed during one of
    // the windows' calls had to leave for later; does nothing while such a call is running.
    static void settle();
    // Called when an editor is destroyed: the same, done at once even inside a call (a host that
    // drops the editor from inside one), since no later call of that editor is left to do it.
    static void settleNow();

    // Closes the window; no further calls reach the editor.
    virtual ~PlatformWindow() = default;

    // rect (window coordinates) is out of date: the window has the editor draw it
    // (VST3Editor::drawContent), at once or with the system's next paint.
    virtual void invalidRect(const CRect& rect) = 0;
};

// Every call from a window into its editor runs inside one of these (nested calls too). It keeps
// the editor alive for the call (the host may release it in answer to an edit), and when the
// editor's outermost call ends, the editor drops what a removal during the call had to keep
// (views and window that were still on the stack). UI thread only.
class PlatformCall
{
public:
    explicit PlatformCall(VST3Editor& editor);
    ~PlatformCall();
    PlatformCall(const PlatformCall&) = delete;
    PlatformCall& operator=(const PlatformCall&) = delete;

private:
    Steinberg::IPtr<VST3Editor> editor;
};

} // namespace VSTGUI
