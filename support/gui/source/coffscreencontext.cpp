#include "vstgui/lib/coffscreencontext.h"

#include "vstgui/lib/cview.h"

#include <algorithm>
#include <cairo.h>

namespace VSTGUI {

SharedPointer<COffscreenContext> COffscreenContext::create(int32_t width, int32_t height)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cr = cairo_create(surface);
    SharedPointer<COffscreenContext> context(new COffscreenContext(surface, cr), false);
    cairo_destroy(cr); // the context holds its own reference
    return context;
}

COffscreenContext::COffscreenContext(cairo_surface_t* surface, cairo_t* cr)
    : CCairoDrawContext(cr), surface(surface)
{
}

COffscreenContext::~COffscreenContext() noexcept
{
    cairo_surface_destroy(surface);
}

int32_t COffscreenContext::getWidth() const
{
    return cairo_image_surface_get_width(surface);
}

int32_t COffscreenContext::getHeight() const
{
    return cairo_image_surface_get_height(surface);
}

CColor COffscreenContext::getPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return {0, 0, 0, 0};
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // ARGB32: one native-endian 32-bit word per pixel, colour premultiplied by alpha.
    const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
    const uint32_t a = word >> 24;
    if (a == 0)
        return {0, 0, 0, 0};
    auto channel = [a](uint32_t premultiplied) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
    };
    return {channel((word >> 16) & 0xff), channel((word >> 8) & 0xff), channel(word & 0xff),
            static_cast<uint8_t>(a)};
}

bool COffscreenContext::writePNG(const std::string& path) const
{
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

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
