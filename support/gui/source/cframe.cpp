/*
 * The top-level container. It owns the attached state of its tree and collects invalidated areas
 * into one dirty rectangle. open and close attach or detach every child. invalidRect merges
 * clipped rectangles, takeDirtyRect hands the gathered area to the caller, and drawRect draws the
 * tree clipped to an update area.
 */
#include "vstgui/lib/cframe.h"

#include "vstgui/lib/cdrawcontext.h"

namespace VSTGUI {

CFrame::CFrame(const CRect& size) : CViewContainer(size) {}

CFrame::~CFrame() noexcept
{
    close();
    removeAll(true); // while this is still a CFrame, for views that ask for their frame
}

void CFrame::open()
{
    if (isAttached())
        return;
    setAttachedFlag(true);
    for (uint32_t i = 0; i < getNbViews(); ++i)
        getView(i)->attached(this);
    invalid();
}

void CFrame::close()
{
    if (!isAttached())
        return;
    // Any mouse tracking is cancelled before the children are detached.
    onMouseCancel();
    for (uint32_t i = 0; i < getNbViews(); ++i)
        getView(i)->removed(this);
    setAttachedFlag(false);
}

void CFrame::invalidRect(const CRect& rect)
{
    // Repaint requests are dropped while the frame is closed or hidden.
    if (!isAttached() || !isVisible())
        return;
    CRect r(rect);
    r.bound(getViewSize());
    if (r.isEmpty())
        return;
    dirtyRect.unite(r);
}

CRect CFrame::takeDirtyRect()
{
    CRect r = dirtyRect;
    // Resets the rectangle so the next collection starts empty.
    dirtyRect = CRect();
    return r;
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    const CRect oldClip = context->getClipRect();
    CRect clip(updateRect);
    clip.bound(oldClip);
    context->setClipRect(clip);
    draw(context);
    context->setClipRect(oldClip);
}

} // namespace VSTGUI
