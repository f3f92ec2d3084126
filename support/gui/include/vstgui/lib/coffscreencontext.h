// Drawing into an image instead of a window: how tests look at pixels, and how the editor's
// picture for the documentation is made.
#pragma once

#include "cairodrawcontext.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CView;

class COffscreenContext : public CCairoDrawContext
{
public:
    // A transparent image of width x height pixels (each at least 1); nullptr when cairo cannot
    // make one.
    static SharedPointer<COffscreenContext> create(int32_t width, int32_t height);
    ~COffscreenContext() noexcept override;

    int32_t getWidth() const;
    int32_t getHeight() const;
    // The colour at pixel (x, y), not premultiplied; transparent black outside the image.
    CColor getPixel(int32_t x, int32_t y) const;
    // False when the file cannot be written.
    bool writePNG(const std::string& path) const;

private:
    COffscreenContext(cairo_surface_t* surface, cairo_t* cr);
    cairo_surface_t* surface;
};

// Draws view (with its children) into a new image of its size: the view's top-left corner lands
// on pixel 0,0. nullptr for a null or empty view.
SharedPointer<COffscreenContext> drawViewOffscreen(CView* view);

} // namespace VSTGUI
