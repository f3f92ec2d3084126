/*
 * Holds child views in drawing order and routes drawing, invalidation and mouse events to them.
 * Children keep rectangles in the container's coordinates. draw shifts the context's offset by the
 * container's top-left, narrows the clip, draws each visible child that overlaps it, then restores
 * both. A child that fully handles mouse down becomes mouseDownView and receives the following
 * moved, up or cancel events until up or cancel clears it. Attaching or detaching the container
 * does the same to every child.
 */
#include "vstgui/lib/cviewcontainer.h"

#include "vstgui/lib/cdrawcontext.h"

#include <algorithm>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer() noexcept
{
    removeAll(true);
}

bool CViewContainer::addView(CView* view)
{
    // Null, the container itself and views that already have a parent are refused, so a view sits
    // in at most one container.
    if (!view || view->getParentView() || view == this)
        return false;
    // A new child goes last and so draws on top and gets mouse events first.
    children.push_back(view);
    view->setParentView(this);
    // A child added while detached is attached later, when attached() walks the children.
    if (isAttached()) {
        view->attached(this);
        view->invalid();
    }
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end())
        return false;
    children.erase(it);
    // Clears tracking so that later mouse events never reach a removed view.
    if (mouseDownView == view)
        mouseDownView = nullptr;
    if (view->isAttached()) {
        // Invalidated while still attached; after removed, the view would request nothing.
        view->invalid();
        view->removed(this);
    }
    view->setParentView(nullptr);
    // forget comes last because it may destroy the view.
    if (withForget)
        view->forget();
    return true;
}

void CViewContainer::removeAll(bool withForget)
{
    // Removes from the back, so the topmost child goes first.
    while (!children.empty())
        removeView(children.back(), withForget);
}

CView* CViewContainer::getView(uint32_t index) const
{
    return index < children.size() ? children[index] : nullptr;
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    backgroundColor = color;
    setDirty(true);
}

void CViewContainer::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    if (backgroundColor.alpha != 0) {
        context->setFillColor(backgroundColor);
        context->drawRect(size, CDrawContext::kDrawFilled);
    }
    const CPoint oldOffset = context->getOffset();
    const CRect oldClip = context->getClipRect();
    CRect clip(oldClip);
    // The clip is cut to the container, then moved into child coordinates. For a container at
    // (10,10)-(50,50) and an old clip of (0,0)-(30,30), the bound clip is (10,10)-(30,30) and the
    // children's clip is (0,0)-(20,20).
    clip.bound(size);
    // Children draw in the container's own coordinates, cut off at its edges.
    context->setOffset({oldOffset.x + size.left, oldOffset.y + size.top});
    clip.offset(-size.left, -size.top);
    context->setClipRect(clip);
    for (CView* child : children) {
        // Hidden children and children outside the clip are skipped.
        if (child->isVisible() && child->getViewSize().rectOverlap(clip))
            child->draw(context);
    }
    // The offset is restored before the clip. setClipRect stores its rectangle relative to the
    // current offset, so restoring the clip first would leave it shifted by the container's
    // corner.
    context->setOffset(oldOffset);
    context->setClipRect(oldClip);
    setDirty(false);
}

void CViewContainer::invalidRect(const CRect& rect)
{
    CRect r(rect);
    // Only the part inside the container is passed on, and nothing at all when it lies outside.
    r.bound(getViewSize());
    if (!r.isEmpty())
        CView::invalidRect(r);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local = toChild(where);
    // Topmost child first: later children draw over earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* child = *it;
        if (!child->isVisible() || !child->getMouseEnabled() || !child->getViewSize().pointInside(local))
            continue;
        CPoint p(local);
        auto result = child->onMouseDown(p, buttons);
        // Only a fully handled down makes the child the target of later events. The "don't need
        // moved or up" result ends the search without tracking. Any other result lets the next
        // child below try.
        if (result == kMouseEventHandled) {
            mouseDownView = child;
            return result;
        }
        if (result == kMouseDownEventHandledButDontNeedMovedOrUpEvents)
            return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    CPoint p = toChild(where);
    return mouseDownView->onMouseMoved(p, buttons);
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    SharedPointer<CView> view(mouseDownView); // the up event may remove the view
    // Cleared before the call, so tracking ends even if the child's handler re-enters the
    // container.
    mouseDownView = nullptr;
    CPoint p = toChild(where);
    return view->onMouseUp(p, buttons);
}

CMouseEventResult CViewContainer::onMouseCancel()
{
    if (!mouseDownView)
        return kMouseEventNotHandled;
    SharedPointer<CView> view(mouseDownView);
    mouseDownView = nullptr;
    return view->onMouseCancel();
}

bool CViewContainer::attached(CView* parent)
{
    // Returns early when already attached, so the children are not attached again.
    if (!CView::attached(parent))
        return false;
    for (CView* child : children)
        child->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    if (!isAttached())
        return false;
    // Any mouse tracking is cancelled before the children detach.
    onMouseCancel();
    for (CView* child : children)
        child->removed(this);
    // The container's own flag is cleared only after all its children have been detached.
    return CView::removed(parent);
}

} // namespace VSTGUI
