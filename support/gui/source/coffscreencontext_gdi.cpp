// COffscreenContext over a 32-bit top-down DIB section selected into a memory DC.
#include "vstgui/lib/coffscreencontext.h"

#include <windows.h>

#include <algorithm>

namespace VSTGUI {

namespace {

// GDI has no alpha: everything it draws into a 32-bit DIB gets 0 in the top byte. The image
// starts with 0xFF there, so a pixel still holding it was never drawn and reads as transparent.
constexpr uint32_t kNotDrawn = 0xFF000000u;

} // namespace

struct COffscreenPixels
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr; // the memory DC's own bitmap, selected back before deleting ours
    uint32_t* bits = nullptr;   // width x height words, row by row from the top, 0x00RRGGBB
    int32_t width = 0;
    int32_t height = 0;

    COffscreenPixels() = default;
    COffscreenPixels(const COffscreenPixels&) = delete;
    COffscreenPixels& operator=(const COffscreenPixels&) = delete;
    ~COffscreenPixels()
    {
        if (previous)
            SelectObject(dc, previous);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
};

COffscreenPixelsOwner::COffscreenPixelsOwner(std::unique_ptr<COffscreenPixels> pixels) : pixels(std::move(pixels)) {}

COffscreenPixelsOwner::~COffscreenPixelsOwner() = default;

SharedPointer<COffscreenContext> COffscreenContext::create(int32_t width, int32_t height)
{
    auto pixels = std::make_unique<COffscreenPixels>();
    pixels->width = std::max(width, 1);
    pixels->height = std::max(height, 1);
    pixels->dc = CreateCompatibleDC(nullptr);
    if (!pixels->dc)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels->width;
    info.bmiHeader.biHeight = -pixels->height; // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    pixels->bitmap = CreateDIBSection(pixels->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!pixels->bitmap || !bits)
        return {};
    pixels->bits = static_cast<uint32_t*>(bits);
    pixels->previous = SelectObject(pixels->dc, pixels->bitmap);
    std::fill_n(pixels->bits, static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height), kNotDrawn);
    return SharedPointer<COffscreenContext>(new COffscreenContext(std::move(pixels)), false);
}

COffscreenContext::COffscreenContext(std::unique_ptr<COffscreenPixels> image)
    : COffscreenPixelsOwner(std::move(image)), CPlatformDrawContext(pixels->dc)
{
}

COffscreenContext::~COffscreenContext() noexcept = default;

int32_t COffscreenContext::getWidth() const
{
    return pixels->width;
}

int32_t COffscreenContext::getHeight() const
{
    return pixels->height;
}

CColor COffscreenContext::getPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return {0, 0, 0, 0};
    GdiFlush(); // GDI may still hold drawing calls back
    const uint32_t word = pixels->bits[static_cast<size_t>(y) * static_cast<size_t>(pixels->width) + static_cast<size_t>(x)];
    if (word == kNotDrawn)
        return {0, 0, 0, 0};
    return {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), 255};
}

bool COffscreenContext::writePNG(const std::string&) const
{
    return false; // no PNG writer in the Windows build (the picture is made by the Linux build)
}

} // namespace VSTGUI
