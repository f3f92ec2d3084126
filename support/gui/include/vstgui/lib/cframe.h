// The root of a view tree: the editor's window content. Repaint requests from the tree end
// here as one dirty rectangle (frame coordinates) that the editor takes and paints.
#pragma once

#include "cviewcontainer.h"

namespace VSTGUI {

class CFrame : public CViewContainer
{
public:
    explicit CFrame(const CRect& size);
    ~CFrame() noexcept override;

    // Attaches the tree (views start receiving repaint requests and mouse events), or detaches it.
    void open();
    void close();

    void invalidRect(const CRect& rect) override;
    // The rectangle waiting for a repaint, which is then forgotten.
    CRect takeDirtyRect();
    const CRect& getDirtyRect() const { return dirtyRect; }

    // Paints the part of the tree inside updateRect.
    void drawRect(CDrawContext* context, const CRect& updateRect);

private:
    CRect dirtyRect;
};

} // namespace VSTGUI
