// The editor's delegate: the edit controller that an editor is created with answers these
// when it derives from VST3EditorDelegate. The editor finds it by a run-time type query.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace VSTGUI {

using UTF8StringPtr = const char*;

class CView;
struct CPoint;
class UIAttributes;
class IUIDescription;
class VST3Editor;
class COptionMenu;
class IController;

class IVST3EditorDelegate
{
public:
    virtual ~IVST3EditorDelegate() noexcept = default;

    // A view for a description entry with a "custom-view-name"; nullptr to let the editor skip it.
    virtual CView* createCustomView(UTF8StringPtr name, const UIAttributes& attributes,
                                    const IUIDescription* description, VST3Editor* editor) = 0;
    // Every view the editor creates passes through here; the returned view is used.
    virtual CView* verifyView(CView* view, const UIAttributes& attributes,
                              const IUIDescription* description, VST3Editor* editor) = 0;
    virtual bool findParameter(const CPoint& pos, Steinberg::Vst::ParamID& paramID, VST3Editor* editor) = 0;
    virtual bool isPrivateParameter(const Steinberg::Vst::ParamID paramID) = 0;
    virtual void didOpen(VST3Editor* editor) = 0;
    virtual void willClose(VST3Editor* editor) = 0;
    virtual COptionMenu* createContextMenu(const CPoint& pos, VST3Editor* editor) = 0;
    virtual IController* createSubController(UTF8StringPtr name, const IUIDescription* description,
                                             VST3Editor* editor) = 0;
    virtual void onZoomChanged(VST3Editor* editor, double newZoom) = 0;
};

// Defaults: no custom views, views kept as they are, nothing private, no menus.
class VST3EditorDelegate : public IVST3EditorDelegate
{
public:
    CView* createCustomView(UTF8StringPtr, const UIAttributes&, const IUIDescription*, VST3Editor*) override
    {
        return nullptr;
    }
    CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*, VST3Editor*) override
    {
        return view;
    }
    bool findParameter(const CPoint&, Steinberg::Vst::ParamID&, VST3Editor*) override { return false; }
    bool isPrivateParameter(const Steinberg::Vst::ParamID) override { return false; }
    void didOpen(VST3Editor*) override {}
    void willClose(VST3Editor*) override {}
    COptionMenu* createContextMenu(const CPoint&, VST3Editor*) override { return nullptr; }
    IController* createSubController(UTF8StringPtr, const IUIDescription*, VST3Editor*) override
    {
        return nullptr;
    }
    void onZoomChanged(VST3Editor*, double) override {}
};

} // namespace VSTGUI
