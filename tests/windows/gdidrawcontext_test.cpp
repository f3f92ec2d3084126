// The GDI context on a device context that someone else owns, as a window's painting hands it
// over: it draws within the DC's own clip, and gives the DC back as it found it.
#include "vstgui/lib/gdidrawcontext.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace VSTGUI;

// A 40 x 40 memory DC over a top-down DIB, cleared to white, clipped to its left half, with a
// pen of its own selected.
struct BackBuffer
{
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    HPEN ownPen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ previousPen = nullptr;

    BackBuffer()
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pixels = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint32_t*>(pixels);
        previousBitmap = SelectObject(dc, bitmap);
        std::fill_n(bits, 40 * 40, 0x00FFFFFFu);
        previousPen = SelectObject(dc, ownPen);
        HRGN half = CreateRectRgn(0, 0, 20, 40);
        SelectClipRgn(dc, half);
        DeleteObject(half);
    }
    ~BackBuffer()
    {
        SelectObject(dc, previousPen);
        SelectObject(dc, previousBitmap);
        DeleteObject(ownPen);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t pixel(int x, int y)
    {
        GdiFlush();
        return bits[y * 40 + x] & 0xFFFFFF;
    }
};

TEST(GdiDrawContext, DrawsWithinTheDcsOwnClipAndRestoresTheDc)
{
    BackBuffer buffer;
    {
        auto context = makeOwned<CGdiDrawContext>(buffer.dc);
        context->setOffset({5, 0});
        context->setClipRect(CRect(-5, 0, 35, 40)); // the whole buffer: still cut by the DC's clip
        context->setFillColor({255, 0, 0});
        context->drawRect(CRect(-5, 0, 35, 40), CDrawContext::kDrawFilled);
        context->setFrameColor({0, 0, 255});
        context->setLineWidth(3);
        context->drawLine({0, 30}, {10, 30});
        context->setFont(makeOwned<CFontDesc>("Sans", 12));
        context->drawString("A", CRect(0, 0, 10, 10));
    }
    EXPECT_EQ(buffer.pixel(2, 2), 0xFF0000u);
    EXPECT_EQ(buffer.pixel(10, 30), 0x0000FFu) << "the line lands at its offset place";
    EXPECT_EQ(buffer.pixel(30, 10), 0xFFFFFFu) << "outside the DC's own clip";

    // The DC has its own pen and clip back (the context's pen, brush and font are deleted).
    EXPECT_EQ(GetCurrentObject(buffer.dc, OBJ_PEN), buffer.ownPen);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(buffer.dc, clip), 1);
    HRGN half = CreateRectRgn(0, 0, 20, 40);
    EXPECT_TRUE(EqualRgn(clip, half));
    DeleteObject(half);
    DeleteObject(clip);
}

} // namespace
