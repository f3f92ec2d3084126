// The instrument's controller as a host holds it for editor tests: initialized, with a
// component handler that records the edits, and the description read from the source tree.
#pragma once

#include "controller.h"
#include "hostobject.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <ostream>
#include <vector>

namespace quilm::test {

using host::HostObject;

struct EditCall
{
    enum Kind { kBegin, kPerform, kEnd };
    Kind kind;
    Steinberg::Vst::ParamID id;
    double value; // kPerform only
    bool operator==(const EditCall& o) const { return kind == o.kind && id == o.id && value == o.value; }
};

inline std::ostream& operator<<(std::ostream& out, const EditCall& call)
{
    const char* kinds[] = {"begin", "perform", "end"};
    return out << kinds[call.kind] << "(" << call.id << ", " << call.value << ")";
}

class RecordingHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
    std::vector<EditCall> calls;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        calls.push_back({EditCall::kBegin, id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        calls.push_back({EditCall::kPerform, id, value});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        calls.push_back({EditCall::kEnd, id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
};

template <class ControllerClass = Controller>
struct ControllerFixture
{
    ControllerClass* controller = new ControllerClass;
    RecordingHandler handler;

    ControllerFixture()
    {
        VSTGUI::setResourceFolderOverride(QUILM_RESOURCE_DIR);
        controller->initialize(nullptr);
        controller->setComponentHandler(&handler);
    }
    ~ControllerFixture()
    {
        controller->terminate();
        controller->release();
        VSTGUI::setResourceFolderOverride({});
    }
    Steinberg::uint32 refCount()
    {
        controller->addRef();
        return controller->release();
    }
    // A new editor from createView("editor"), as the host gets it (one reference).
    VSTGUI::VST3Editor* createEditor()
    {
        return dynamic_cast<VSTGUI::VST3Editor*>(controller->createView(Steinberg::Vst::ViewType::kEditor));
    }
};

// Every view of the tree below root (root included) of class V.
template <class V>
std::vector<V*> findViews(VSTGUI::CView* root)
{
    std::vector<V*> found;
    if (auto* v = dynamic_cast<V*>(root))
        found.push_back(v);
    if (auto* container = dynamic_cast<VSTGUI::CViewContainer*>(root)) {
        for (VSTGUI::uint32_t i = 0; i < container->getNbViews(); ++i)
            for (V* child : findViews<V>(container->getView(i)))
                found.push_back(child);
    }
    return found;
}

// The one control of class V with the tag, or nullptr.
template <class V>
V* controlWithTag(VSTGUI::CView* root, VSTGUI::int32_t tag)
{
    V* result = nullptr;
    for (V* v : findViews<V>(root)) {
        if (v->getTag() == tag) {
            if (result)
                return nullptr;
            result = v;
        }
    }
    return result;
}

// The view's rectangle in frame coordinates.
inline VSTGUI::CRect frameRect(const VSTGUI::CView* view)
{
    VSTGUI::CRect r = view->getViewSize();
    const VSTGUI::CPoint origin = view->localToFrame({0, 0});
    return r.offset(origin.x, origin.y);
}

inline void click(VSTGUI::CFrame* frame, VSTGUI::CPoint where)
{
    frame->onMouseDown(where, VSTGUI::kLButton);
    frame->onMouseUp(where, VSTGUI::kLButton);
}

} // namespace quilm::test
