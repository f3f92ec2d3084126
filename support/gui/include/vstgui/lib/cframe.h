// The root of a view tree: the editor's window content. Repaint requests from the tree end
// here as one dirty rectangle (frame coordinates) that the platform window takes and paints.
#pragma once

#include "cviewcontainer.h"

#include <functional>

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
    // Told (on the UI thread) whenever the dirty rectangle grows, e.g. to schedule a paint.
    void setInvalidCallback(std::function<void(const CRect&)> callback) { onInvalid = std::move(callback); }
    // The rectangle waiting for a repaint, which is then forgotten.
    CRect takeDirtyRect();
    const CRect& getDirtyRect() const { return dirtyRect; }

    // Paints the part of the tree inside updateRect.
    void drawRect(CDrawContext* context, const CRect& updateRect);

private:
    CRect dirtyRect;
    std::function<void(const CRect&)> onInvalid;
};

} // namespace VSTGUI
