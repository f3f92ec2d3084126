/*
 * Connects a VST3 edit controller to a view tree built from a UI description: the constructor
 * loads the description and takes the template's size, attached builds a CFrame and a platform
 * window inside the host's parent, and removed or the destructor tear both down. Controls whose
 * tag names a parameter are bound to it, one ParameterBinding per tag, and their edits reach the
 * controller as beginEdit, performEdit and endEdit. Platform callbacks enter through PlatformCall,
 * which counts nesting so that content closed during a call is kept aside until the outermost call
 * ends.
 */
#include "vstgui/plugin-bindings/vst3editor.h"

#include "parameterbinding.h"
#include "platformwindow.h"

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/cvstguitimer.h"

#include "base/source/updatehandler.h"
#include "public.sdk/source/main/moduleinit.h"

#include <cstring>

namespace VSTGUI {
namespace {

std::string& resourceFolderOverride()
{
    // Empty until setResourceFolderOverride is called; while empty the folder comes from the
    // module's location.
    static std::string folder;
    return folder;
}

// "/...", and on Windows also "\\...", "C:\..." and "C:/...".
bool isAbsolutePath(UTF8StringPtr path)
{
    if (path[0] == '/')
        return true;
#if defined(_WIN32)
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return path[0] == '\\' || (isLetter(path[0]) && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
#else
    return false;
#endif
}

std::string descriptionPath(UTF8StringPtr xmlFile)
{
    // A null or empty file name gives an empty path, which fails to open and leaves the editor
    // without content.
    if (!xmlFile || !*xmlFile)
        return {};
    if (isAbsolutePath(xmlFile))
        return xmlFile;
    const std::string folder = getResourceFolder();
    // For "editor.uidesc" with resource folder F the path is F/editor.uidesc; with no known folder
    // the path stays empty.
    return folder.empty() ? std::string() : folder + "/" + xmlFile;
}

} // namespace

void setResourceFolderOverride(const std::string& folder)
{
    resourceFolderOverride() = folder;
}

std::string getResourceFolder()
{
    if (!resourceFolderOverride().empty())
        return resourceFolderOverride();
    const std::string& moduleFolder = Steinberg::getPlatformModuleFolder();
    return moduleFolder.empty() ? std::string() : moduleFolder + "/../Resources";
}

VST3Editor::VST3Editor(Steinberg::Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile)
    : EditorView(controller),
      templateName(templateName ? templateName : ""),
      description(makeOwned<UIDescription>(descriptionPath(xmlFile)))
{
    // Parameters tell their dependents of changes only through the update handler.
    Steinberg::UpdateHandler::instance();
    // Unregisters run-loop handlers that earlier editors had to leave registered; this happens
    // only when no run-loop call is on the stack.
    PlatformWindow::settle();
    delegate = dynamic_cast<IVST3EditorDelegate*>(controller);
    // When parsing fails or the template has no positive size, templateSize stays zero and
    // buildFrame later refuses, so attached fails.
    if (description->parse() && description->getTemplateSize(this->templateName.c_str(), templateSize)) {
        Steinberg::ViewRect size(0, 0, static_cast<Steinberg::int32>(templateSize.x),
                                 static_cast<Steinberg::int32>(templateSize.y));
        setRect(size);
    } else {
        templateSize = {};
    }
}

VST3Editor::~VST3Editor()
{
    // A host may release the editor without removing it first.
    if (hostAttached || frame)
        removed();
    // Releases anything closeContent set aside, then unregisters deferred handlers even inside a
    // run-loop call, because nothing would be left to do it later.
    dropRetired();
    PlatformWindow::settleNow();
}

Steinberg::tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(Steinberg::FIDString type)
{
    return type && std::strcmp(type, PlatformWindow::platformType()) == 0 ? Steinberg::kResultTrue
                                                                           : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API VST3Editor::attached(void* parent, Steinberg::FIDString type)
{
    PlatformWindow::settle();
    // A second attach, a null parent or another platform type is refused before anything is built.
    if (hostAttached || frame || !parent || isPlatformTypeSupported(type) != Steinberg::kResultTrue)
        return Steinberg::kResultFalse;
    // The frame is built before the window, whose callbacks draw through it and route mouse events
    // to it.
    if (!buildFrame())
        return Steinberg::kResultFalse;
    window = PlatformWindow::create(*this, parent, plugFrame, static_cast<int>(templateSize.x),
                                    static_cast<int>(templateSize.y));
    if (!window) {
        // Drops the frame just built, so a later attach can build it again.
        closeContent();
        return Steinberg::kResultFalse;
    }
    hostAttached = true;
    EditorView::attached(parent, type); // editorAttached
    if (delegate)
        delegate->didOpen(this);
    // Paints the frame's dirty area once so the window shows content before the first tick.
    paintDirty();
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API VST3Editor::removed()
{
    PlatformWindow::settle();
    if (hostAttached) {
        if (delegate)
            delegate->willClose(this);
        closeContent();
        hostAttached = false;
        return EditorView::removed(); // editorRemoved
    }
    // An editor opened with openOffscreen has a frame but no host window; it is closed without
    // telling the host or the delegate.
    if (frame) { // open offscreen
        closeContent();
        return Steinberg::kResultOk;
    }
    return Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API VST3Editor::onSize(Steinberg::ViewRect* newSize)
{
    // The editor's size is the template's; it does not resize.
    return newSize && newSize->getWidth() == getRect().getWidth() && newSize->getHeight() == getRect().getHeight()
               ? Steinberg::kResultTrue
               : Steinberg::kResultFalse;
}

bool VST3Editor::openOffscreen()
{
    if (hostAttached || frame)
        return false;
    return buildFrame();
}

bool VST3Editor::buildFrame()
{
    // A second build is refused, and so is a template without a positive size.
    if (frame || templateSize.x <= 0 || templateSize.y <= 0)
        return false;
    // The editor is the controller here, so the delegate can create custom views and verify each
    // view.
    CView* content = description->createView(templateName.c_str(), this);
    if (!content)
        return false;
    frame = makeOwned<CFrame>(CRect(0, 0, templateSize.x, templateSize.y));
    frame->addView(content);
    bindControls(frame);
    frame->open();
    return true;
}

void VST3Editor::bindControls(CView* view)
{
    if (auto* container = dynamic_cast<CViewContainer*>(view)) {
        // A container's children are bound recursively; the container itself is never bound.
        for (uint32_t i = 0; i < container->getNbViews(); ++i)
            bindControls(container->getView(i));
        return;
    }
    auto* control = dynamic_cast<CControl*>(view);
    if (!control || control->getTag() < 0 || !controller)
        return;
    const Steinberg::int32 tag = control->getTag();
    auto it = bindings.find(tag);
    // Controls that share a tag share one binding, and the tag is used directly as the parameter
    // ID.
    if (it == bindings.end()) {
        Steinberg::Vst::Parameter* parameter = controller->getParameterObject(static_cast<Steinberg::Vst::ParamID>(tag));
        if (!parameter)
            return; // no such parameter: the control stays unbound
        it = bindings.emplace(tag, Steinberg::owned(new ParameterBinding(controller, parameter))).first;
    }
    it->second->addControl(control);
    // The editor receives the value changes and the begin and end of editing of every bound
    // control.
    control->setListener(this);
}

void VST3Editor::closeContent()
{
    if (frame)
        frame->close(); // first: a drag in progress ends with its endEdit to the host
    for (auto& entry : bindings)
        entry.second->unbind();
    bindings.clear();
    // Inside a platform call the window may still be running on the stack (processEvents), so
    // frame and window are kept until the outermost PlatformCall ends.
    if (platformCallDepth > 0) {
        retiredFrame = std::move(frame);
        retiredWindow = std::move(window);
        return;
    }
    frame = nullptr;
    window = nullptr;
}

void VST3Editor::dropRetired()
{
    retiredFrame = nullptr;
    retiredWindow = nullptr;
}

void VST3Editor::drawContent(CDrawContext* context, const CRect& rect)
{
    if (frame)
        frame->drawRect(context, rect);
}

void VST3Editor::onPlatformMouseDown(const CPoint& where, const CButtonState& buttons)
{
    CPoint p(where);
    if (frame)
        frame->onMouseDown(p, buttons);
}

void VST3Editor::onPlatformMouseMoved(const CPoint& where, const CButtonState& buttons)
{
    CPoint p(where);
    if (frame)
        frame->onMouseMoved(p, buttons);
}

void VST3Editor::onPlatformMouseUp(const CPoint& where, const CButtonState& buttons)
{
    CPoint p(where);
    if (frame)
        frame->onMouseUp(p, buttons);
}

void VST3Editor::onPlatformMouseCancel()
{
    if (frame)
        frame->onMouseCancel();
}

void VST3Editor::onPlatformTick()
{
    // Due timers run first so that what they change is painted in the same tick.
    Timers::fireDue(Timers::now());
    paintDirty();
}

void VST3Editor::onPlatformEventsDone()
{
    paintDirty();
}

void VST3Editor::paintDirty()
{
    if (!window || !frame)
        return;
    // The window paints synchronously, so the dirty area is drawn before this returns.
    const CRect dirty = frame->takeDirtyRect();
    if (!dirty.isEmpty())
        window->invalidRect(dirty);
}

PlatformCall::PlatformCall(VST3Editor& editor) : editor(&editor)
{
    ++editor.platformCallDepth;
}

PlatformCall::~PlatformCall()
{
    // Only the outermost call drops retired content; nested calls leave it to their caller.
    if (--editor->platformCallDepth == 0)
        editor->dropRetired();
    // Then the call's reference goes, which may be the last (the host released the editor
    // during the call): the editor is then destroyed outside any of its calls.
}

CView* VST3Editor::createView(const UIAttributes& attributes, const IUIDescription* desc)
{
    const std::string* name = attributes.getAttributeValue("custom-view-name");
    if (!delegate || !name)
        return nullptr;
    return delegate->createCustomView(name->c_str(), attributes, desc, this);
}

CView* VST3Editor::verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* desc)
{
    return delegate ? delegate->verifyView(view, attributes, desc, this) : view;
}

ParameterBinding* VST3Editor::bindingFor(const CControl* control) const
{
    // Looked up by the control's current tag, so a control whose tag matches no binding produces
    // no edits.
    auto it = bindings.find(control->getTag());
    return it == bindings.end() ? nullptr : it->second.get();
}

void VST3Editor::valueChanged(CControl* control)
{
    ParameterBinding* binding = bindingFor(control);
    if (!binding)
        return;
    const Steinberg::Vst::ParamID id = binding->getID();
    const double value = binding->quantize(control->getValue());
    control->setValue(value); // a stepped parameter's control snaps to the step
    if (value == controller->getParamNormalized(id))
        return; // a drag within one step of a stepped parameter changes nothing
    controller->setParamNormalized(id, value); // moves every control of this parameter
    controller->performEdit(id, value);
}

void VST3Editor::controlBeginEdit(CControl* control)
{
    // An unbound control's begin and end of editing are ignored, like its value changes.
    if (ParameterBinding* binding = bindingFor(control))
        controller->beginEdit(binding->getID());
}

void VST3Editor::controlEndEdit(CControl* control)
{
    if (ParameterBinding* binding = bindingFor(control))
        controller->endEdit(binding->getID());
}

} // namespace VSTGUI
