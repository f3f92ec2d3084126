// The owner of views being created from a description: it may supply views for elements with a
// "custom-view-name" and sees every view created.
#pragma once

#include "../lib/vstguibase.h"

namespace VSTGUI {

class CView;
class IUIDescription;
class UIAttributes;

class IController
{
public:
    virtual ~IController() noexcept = default;

    // A view for an element with a "custom-view-name" (with one reference for the caller), or
    // nullptr to have the element's "class" made instead.
    virtual CView* createView(const UIAttributes&, const IUIDescription*) { return nullptr; }
    // Every created view passes through here; the returned view is used in its place (a
    // controller that returns another view disposes of the one it was given). nullptr drops
    // the element.
    virtual CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*) { return view; }
};

} // namespace VSTGUI
