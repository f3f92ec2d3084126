// The plug-in's editor: an IPlugView that shows a template of a description file in a child
// window of the host's window, with its controls bound to the edit controller's parameters by
// tag. The window is the platform's: "X11EmbedWindowID" on Linux, "HWND" on Windows
// (PlatformWindow, private to the editor layer); everything else is the same on both.
//
// - Holds a reference on the controller from construction to destruction (EditorView) and
//   calls editorAttached / editorRemoved / editorDestroyed on it.
// - The controller is the delegate when it derives from IVST3EditorDelegate (a run-time type
//   query): it supplies views for "custom-view-name" and sees every created view (verifyView).
// - Reads the description when constructed; builds the views each time it is attached and
//   drops them when removed.
// - The window's periodic tick (on Linux a timer in the host's Steinberg::Linux::IRunLoop,
//   queried from the IPlugFrame the host sets; on Windows WM_TIMER) drives the CVSTGUITimers
//   and repaints what changed.
// - A description that is missing, unreadable, malformed or without the template gives an
//   editor of size 0 x 0 that refuses to attach.
#pragma once

#include "vst3editordelegate.h"

#include "../lib/cframe.h"
#include "../lib/controls/icontrollistener.h"
#include "../uidescription/icontroller.h"
#include "../uidescription/uidescription.h"

#include "pluginterfaces/gui/iplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <map>
#include <memory>
#include <string>

namespace VSTGUI {

class ParameterBinding;
class PlatformWindow;

// The folder in which editors look for description files given by a bare name: the bundle's
// Resources folder (the module's folder + "/../Resources"), unless an override is set (for
// programs that do not load the bundle). An empty folder clears the override.
void setResourceFolderOverride(const std::string& folder);
std::string getResourceFolder();

class VST3Editor : public Steinberg::Vst::EditorView, public IController, public IControlListener
{
public:
    // xmlFile: a bare name in the resource folder, or an absolute path.
    VST3Editor(Steinberg::Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile);
    ~VST3Editor() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;

    // Builds the views without a window, to draw them into an image (drawViewOffscreen of
    // getFrame()); false when the description has no usable template or views already exist.
    // Undone by removed() or the destructor.
    bool openOffscreen();
    // The view tree while attached or open offscreen, else nullptr.
    CFrame* getFrame() const { return frame; }
    IVST3EditorDelegate* getDelegate() const { return delegate; }
    // The description read at construction (empty when it could not be read).
    const UIDescription* getUIDescription() const { return description; }

    // IController: custom views from the delegate; every view passes the delegate's verifyView.
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) override;
    CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* description) override;

    // IControlListener: a user's edit of a bound control goes to the host as
    // beginEdit / performEdit / endEdit and sets the parameter.
    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;

    // Called by the editor's PlatformWindow: the events and the tick inside a PlatformCall.
    // Draws the part rect (window coordinates) of the content (while painting; on Linux also
    // straight from invalidRect, as in attached()).
    void drawContent(CDrawContext* context, const CRect& rect);
    // Mouse events at a position in window coordinates; cancel: the window lost the mouse
    // (capture taken away) in the middle of a gesture, whose edit then ends.
    void onPlatformMouseDown(const CPoint& where, const CButtonState& buttons);
    void onPlatformMouseMoved(const CPoint& where, const CButtonState& buttons);
    void onPlatformMouseUp(const CPoint& where, const CButtonState& buttons);
    void onPlatformMouseCancel();
    // The periodic tick: due CVSTGUITimers run, then what changed is repainted.
    void onPlatformTick();
    // After a batch of events: what they changed is repainted.
    void onPlatformEventsDone();

private:
    friend class PlatformCall;
    bool buildFrame();
    void bindControls(CView* view);
    // Drops the views, bindings and window. Inside a PlatformCall the views and the window may
    // still be on the stack (an edit that made the host remove the editor), so they are only set
    // aside then, and dropped when the outermost call ends.
    void closeContent();
    void dropRetired();
    void paintDirty();
    ParameterBinding* bindingFor(const CControl* control) const;

    std::string templateName;
    SharedPointer<UIDescription> description;
    CPoint templateSize;               // pixels; 0 x 0 without a usable template
    IVST3EditorDelegate* delegate = nullptr;
    SharedPointer<CFrame> frame;
    std::map<Steinberg::int32, Steinberg::IPtr<ParameterBinding>> bindings; // by tag
    std::unique_ptr<PlatformWindow> window;
    bool hostAttached = false;
    SharedPointer<CFrame> retiredFrame;
    std::unique_ptr<PlatformWindow> retiredWindow;
    int platformCallDepth = 0; // PlatformCalls into this editor now running
};

} // namespace VSTGUI
