// The base of everything on screen. A view's rectangle is in its parent's coordinates, and it
// draws in those coordinates too; mouse positions reach it in the same coordinates.
#pragma once

#include "cbuttonstate.h"
#include "crect.h"
#include "vstguibase.h"

namespace VSTGUI {

class CDrawContext;
class CFrame;
class CViewContainer;

class CView : public CBaseObject
{
public:
    explicit CView(const CRect& size);
    ~CView() noexcept override;

    // Paints the view; the default draws nothing and clears the dirty mark.
    virtual void draw(CDrawContext* context);

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect, bool invalid = true);

    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    void setVisible(bool state);
    bool isVisible() const { return visible; }

    // setDirty(true) marks the view and asks for a repaint; setDirty(false) only clears the mark.
    virtual void setDirty(bool state = true);
    bool isDirty() const { return dirty; }
    void invalid()
    {
        setDirty(false);
        invalidRect(getViewSize());
    }
    // Asks for a later repaint of rect (in this view's drawing coordinates). No effect while the
    // view is not attached to a frame or not visible.
    virtual void invalidRect(const CRect& rect);

    // Mouse events, position in this view's coordinates. Only views that are visible and
    // mouse-enabled receive them; a view that handles the down event gets the moves and the up.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    // The gesture ended without an up event (the window went away).
    virtual CMouseEventResult onMouseCancel();

    // Attached: the view is in a tree whose root is a frame. Containers pass these on.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return attachedFlag; }
    CView* getParentView() const { return parentView; }
    CFrame* getFrame() const;

    // Converts a point in this view's coordinates to the frame's, and back.
    CPoint localToFrame(const CPoint& p) const;
    CPoint frameToLocal(const CPoint& p) const;

protected:
    friend class CViewContainer;
    friend class CFrame;
    void setParentView(CView* parent) { parentView = parent; }
    void setAttachedFlag(bool state) { attachedFlag = state; }

private:
    CRect size;
    CView* parentView = nullptr; // set while attached, and by a container that holds the view
    bool attachedFlag = false;
    bool mouseEnabled = true;
    bool visible = true;
    bool dirty = false;
};

} // namespace VSTGUI
