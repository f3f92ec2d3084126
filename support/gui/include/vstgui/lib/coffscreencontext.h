// Drawing into an image instead of a window: how tests look at pixels, and how the editor's
// picture for the documentation is made. The image is drawn by the platform's context: cairo on
// Linux, GDI on Windows.
#pragma once

#if defined(_WIN32)
#include "gdidrawcontext.h"
#else
#include "cairodrawcontext.h"
#endif

#include <memory>
#include <string>

namespace VSTGUI {

class CView;

#if defined(_WIN32)
using CPlatformDrawContext = CGdiDrawContext;
#else
using CPlatformDrawContext = CCairoDrawContext;
#endif

// The pixels of an offscreen image and the device that draws into them: a cairo image surface,
// or a 32-bit DIB section selected into a memory DC. Defined by the platform's source file.
struct COffscreenPixels;

// Holds the pixels for COffscreenContext. A base listed before the draw context, so that the
// device is made before the context that draws into it and outlives it.
class COffscreenPixelsOwner
{
protected:
    explicit COffscreenPixelsOwner(std::unique_ptr<COffscreenPixels> pixels);
    ~COffscreenPixelsOwner();

    std::unique_ptr<COffscreenPixels> pixels;
};

class COffscreenContext : private COffscreenPixelsOwner, public CPlatformDrawContext
{
public:
    // A transparent image of width x height pixels (each at least 1); nullptr when the system
    // cannot make one.
    static SharedPointer<COffscreenContext> create(int32_t width, int32_t height);
    ~COffscreenContext() noexcept override;

    int32_t getWidth() const;
    int32_t getHeight() const;
    // The colour at pixel (x, y), not premultiplied; transparent black where nothing was drawn
    // and outside the image.
    CColor getPixel(int32_t x, int32_t y) const;
    // False when the file cannot be written. Windows has no PNG writer here: always false there.
    bool writePNG(const std::string& path) const;

private:
    explicit COffscreenContext(std::unique_ptr<COffscreenPixels> pixels);
};

// Draws view (with its children) into a new image of its size: the view's top-left corner lands
// on pixel 0,0. nullptr for a null or empty view.
SharedPointer<COffscreenContext> drawViewOffscreen(CView* view);

} // namespace VSTGUI
