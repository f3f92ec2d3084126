// COffscreenContext over a cairo image surface.
#include "vstgui/lib/coffscreencontext.h"

#include <algorithm>
#include <cairo.h>

namespace VSTGUI {

// Owns the image surface and the cairo context drawing into it; destruction releases the context
// first, then the surface.
struct COffscreenPixels
{
    cairo_surface_t* surface; // ARGB32; its own reference
    cairo_t* cr;              // draws into surface; its own reference

    // Takes over surface's reference.
    explicit COffscreenPixels(cairo_surface_t* surface) : surface(surface), cr(cairo_create(surface)) {}
    // Copying is deleted because two copies would release the same cairo references twice.
    COffscreenPixels(const COffscreenPixels&) = delete;
    COffscreenPixels& operator=(const COffscreenPixels&) = delete;
    ~COffscreenPixels()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

COffscreenPixelsOwner::COffscreenPixelsOwner(std::unique_ptr<COffscreenPixels> pixels) : pixels(std::move(pixels)) {}

COffscreenPixelsOwner::~COffscreenPixelsOwner() = default;

SharedPointer<COffscreenContext> COffscreenContext::create(int32_t width, int32_t height)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    // Cairo reports failure through the surface status rather than a null pointer, and the error
    // surface still has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    return SharedPointer<COffscreenContext>(new COffscreenContext(std::make_unique<COffscreenPixels>(surface)), false);
}

COffscreenContext::COffscreenContext(std::unique_ptr<COffscreenPixels> image)
    : COffscreenPixelsOwner(std::move(image)), CPlatformDrawContext(pixels->cr)
{
}

COffscreenContext::~COffscreenContext() noexcept = default;

int32_t COffscreenContext::getWidth() const
{
    return cairo_image_surface_get_width(pixels->surface);
}

int32_t COffscreenContext::getHeight() const
{
    return cairo_image_surface_get_height(pixels->surface);
}

CColor COffscreenContext::getPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return {0, 0, 0, 0};
    // Flushes so that pending drawing reaches the pixel memory before it is read.
    cairo_surface_flush(pixels->surface);
    // Rows are addressed through the stride, which may be larger than width times 4.
    const unsigned char* row =
        cairo_image_surface_get_data(pixels->surface) + y * cairo_image_surface_get_stride(pixels->surface);
    // ARGB32: one native-endian 32-bit word per pixel, colour premultiplied by alpha.
    const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
    const uint32_t a = word >> 24;
    // A fully transparent pixel holds no colour to recover, so transparent black is returned.
    if (a == 0)
        return {0, 0, 0, 0};
    // Undoes premultiplication with rounding and caps the result at 255. A channel of 64 at alpha
    // 128 gives (64*255 + 64) / 128 = 128.
    auto channel = [a](uint32_t premultiplied) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
    };
    return {channel((word >> 16) & 0xff), channel((word >> 8) & 0xff), channel(word & 0xff),
            static_cast<uint8_t>(a)};
}

bool COffscreenContext::writePNG(const std::string& path) const
{
    cairo_surface_flush(pixels->surface);
    // Any cairo write error gives false.
    return cairo_surface_write_to_png(pixels->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace VSTGUI
