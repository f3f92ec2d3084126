// A view that holds child views. Children's rectangles are relative to the container's top-left
// corner; the container owns one reference on each child.
#pragma once

#include "ccolor.h"
#include "cview.h"

#include <vector>

namespace VSTGUI {

class CViewContainer : public CView
{
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() noexcept override;

    // Takes over the caller's reference on view (does not add one). False for null or a view
    // that already has a parent.
    virtual bool addView(CView* view);
    // Detaches view; withForget drops the container's reference.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual void removeAll(bool withForget = true);
    uint32_t getNbViews() const { return static_cast<uint32_t>(children.size()); }
    CView* getView(uint32_t index) const;

    void setBackgroundColor(const CColor& color);
    const CColor& getBackgroundColor() const { return backgroundColor; }

    // Background, then the children in order, each clipped to the container.
    void draw(CDrawContext* context) override;
    void invalidRect(const CRect& rect) override;

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseCancel() override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    // Children's coordinates from the container's parent's coordinates.
    CPoint toChild(const CPoint& p) const { return {p.x - getViewSize().left, p.y - getViewSize().top}; }

private:
    std::vector<CView*> children;           // one reference each
    CView* mouseDownView = nullptr;         // child that took the current mouse gesture
    CColor backgroundColor = kTransparentCColor;
};

} // namespace VSTGUI
