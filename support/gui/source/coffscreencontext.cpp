#include "vstgui/lib/coffscreencontext.h"

#include "vstgui/lib/cview.h"

namespace VSTGUI {

// Renders one view into a new offscreen image sized to the view, with width and height rounded to
// the nearest pixel. The offset and clip move the view's top-left corner to the image origin.
// Returns null for a missing view, an empty size or a failed image.
SharedPointer<COffscreenContext> drawViewOffscreen(CView* view)
{
    if (!view || view->getViewSize().isEmpty())
        return {};
    const CRect& size = view->getViewSize();
    auto context = COffscreenContext::create(static_cast<int32_t>(size.getWidth() + 0.5),
                                             static_cast<int32_t>(size.getHeight() + 0.5));
    if (!context)
        return {};
    context->setOffset({-size.left, -size.top});
    context->setClipRect(size);
    view->draw(context);
    return context;
}

} // namespace VSTGUI
