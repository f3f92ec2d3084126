// The plug-in's editor: an IPlugView that shows a template of a description file in an X11
// child window of the host's window ("X11EmbedWindowID"), with its controls bound to the edit
// controller's parameters by tag.
//
// - Holds a reference on the controller from construction to destruction (EditorView) and
//   calls editorAttached / editorRemoved / editorDestroyed on it.
// - The controller is the delegate when it derives from IVST3EditorDelegate (a run-time type
//   query): it supplies views for "custom-view-name" and sees every created view (verifyView).
// - Reads the description when constructed; builds the views each time it is attached and
//   drops them when removed.
// - Events and timers come through the host's Steinberg::Linux::IRunLoop, queried from the
//   IPlugFrame the host sets. Its timer also drains the window's events (some hosts never
//   call the file-descriptor handler) and drives the CVSTGUITimers.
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
class X11Window;
class RunLoopClient;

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

    // Called through the host's run loop (RunLoopClient).
    void onRunLoopTimer();
    void onWindowEvents();
    // After each run-loop call: what a removal during the call left standing goes now.
    void onRunLoopCallDone();

private:
    bool buildFrame();
    void bindControls(CView* view);
    // Drops the views, bindings and window. Inside a run-loop call the views and the window may
    // still be on the stack (an edit that made the host remove the editor), so they are only set
    // aside then, and dropped by onRunLoopCallDone.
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
    std::unique_ptr<X11Window> window;
    Steinberg::IPtr<RunLoopClient> runLoopClient;
    bool hostAttached = false;
    SharedPointer<CFrame> retiredFrame;
    std::unique_ptr<X11Window> retiredWindow;
};

} // namespace VSTGUI
