/*
 * The base view. It holds its rectangle in parent coordinates, its visibility, a dirty flag and a
 * parent link. It turns repaint requests into rectangles passed up the parent chain, each shifted
 * by the parent's top-left, until the frame collects them. Attachment is a flag that attached sets
 * once and removed clears. Mouse handlers report "not implemented", so containers move on to the
 * views below.
 */
#include "vstgui/lib/cview.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"

namespace VSTGUI {

CView::CView(const CRect& size) : size(size) {}

CView::~CView() noexcept = default;

void CView::draw(CDrawContext*)
{
    setDirty(false);
}

void CView::setViewSize(const CRect& rect, bool invalid)
{
    // Both the old and the new area are invalidated, so the uncovered part repaints as well.
    if (invalid)
        invalidRect(size);
    size = rect;
    if (invalid)
        invalidRect(size);
}

void CView::setVisible(bool state)
{
    if (visible == state)
        return;
    if (!state)
        invalidRect(size); // uncover what lies below while still visible
    visible = state;
    if (state)
        invalidRect(size);
}

void CView::setDirty(bool state)
{
    dirty = state;
    // Setting the flag requests a repaint; clearing it only resets the flag.
    if (state)
        invalidRect(size);
}

void CView::invalidRect(const CRect& rect)
{
    if (!attachedFlag || !visible || !parentView)
        return;
    // rect is in the parent's child coordinates; the parent takes rectangles in its own
    // drawing coordinates, which are offset by its top-left corner.
    CRect r(rect);
    r.offset(parentView->getViewSize().left, parentView->getViewSize().top);
    parentView->invalidRect(r);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel()
{
    return kMouseEventNotImplemented;
}

bool CView::attached(CView* parent)
{
    // A second attach returns false and keeps the first parent. CViewContainer::attached relies on
    // this to avoid attaching its children twice.
    if (attachedFlag)
        return false;
    parentView = parent;
    attachedFlag = true;
    return true;
}

bool CView::removed(CView*)
{
    if (!attachedFlag)
        return false;
    // The parent link is left set; the container clears it separately through setParentView.
    attachedFlag = false;
    return true;
}

CFrame* CView::getFrame() const
{
    const CView* view = this;
    while (view->parentView)
        view = view->parentView;
    // Returns null when the root of the chain is not a CFrame, as for a view not yet added to one.
    return dynamic_cast<CFrame*>(const_cast<CView*>(view));
}

CPoint CView::localToFrame(const CPoint& p) const
{
    CPoint result(p);
    // Each ancestor's top-left is added in turn. A view inside a container at (10,20), whose
    // parent is a frame at (0,0), maps local (5,5) to (15,25).
    for (const CView* parent = parentView; parent; parent = parent->parentView)
        result.offset(parent->getViewSize().left, parent->getViewSize().top);
    return result;
}

CPoint CView::frameToLocal(const CPoint& p) const
{
    // Inverts localToFrame by subtracting where the local origin lands in frame coordinates.
    CPoint origin = localToFrame(CPoint(0, 0));
    return {p.x - origin.x, p.y - origin.y};
}

} // namespace VSTGUI
