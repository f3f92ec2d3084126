/*
 * Implements the draw context's primitives on a cairo context. Each drawing call clears cairo's
 * current path, builds a new one, then fills and/or strokes it using the colours and line width
 * kept by the base CDrawContext. setOffset and setClipRect keep cairo's matrix and clip in step
 * with the base class's state: the clip is set in device space under the identity matrix, then the
 * offset translation is put back. Text calls select the font face from the current font
 * description first, so measuring and drawing use the same face and size.
 */
#include "vstgui/lib/cairodrawcontext.h"

#include <cairo.h>

namespace VSTGUI {

// The context takes its own reference, so the caller may release theirs. Butt caps and miter joins
// are set once here, and none of the drawing methods below changes them.
CCairoDrawContext::CCairoDrawContext(cairo_t* cr) : cr(cairo_reference(cr))
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

CCairoDrawContext::~CCairoDrawContext() noexcept
{
    // Drops the reference taken in the constructor.
    cairo_destroy(cr);
}

CGraphicsPath* CCairoDrawContext::createGraphicsPath()
{
    return new CGraphicsPath;
}

void CCairoDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode,
                                         CGraphicsTransform* transformation)
{
    if (!path)
        return;
    // Discards any leftover path so that elements from an earlier call are not filled or stroked
    // again.
    cairo_new_path(cr);
    for (const auto& element : path->getElements()) {
        // The transformation, when given, moves each point before it reaches cairo; the path's own
        // elements are left unchanged.
        CPoint p = transformation ? transformation->transform(element.point) : element.point;
        switch (element.type) {
        case CGraphicsPath::Element::kBeginSubpath:
            cairo_move_to(cr, p.x, p.y);
            break;
        case CGraphicsPath::Element::kLine:
            cairo_line_to(cr, p.x, p.y);
            break;
        case CGraphicsPath::Element::kCloseSubpath:
            cairo_close_path(cr);
            break;
        }
    }
    // Stroked paths use the frame colour and line width; every other mode fills and never strokes.
    if (mode == kPathStroked) {
        setSourceColor(getFrameColor());
        cairo_set_line_width(cr, getLineWidth());
        cairo_stroke(cr);
        return;
    }
    // Only kPathFilledEvenOdd selects the even-odd rule; any other fill mode uses nonzero winding.
    cairo_set_fill_rule(cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSourceColor(getFillColor());
    cairo_fill(cr);
}

void CCairoDrawContext::drawLine(const CPoint& start, const CPoint& end)
{
    cairo_new_path(cr);
    cairo_move_to(cr, start.x, start.y);
    cairo_line_to(cr, end.x, end.y);
    setSourceColor(getFrameColor());
    cairo_set_line_width(cr, getLineWidth());
    cairo_stroke(cr);
}

void CCairoDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    cairo_new_path(cr);
    if (style == kDrawFilled) {
        cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    } else {
        // The frame stays inside the rectangle.
        CRect r(rect);
        // Cairo centres a stroke on the path, so insetting by half the line width keeps the stroke
        // inside rect. With width 2, a rect spanning 0..10 becomes 1..9 and the stroke covers
        // 0..10. The filled-and-stroked style gets the same inset.
        r.inset(getLineWidth() / 2, getLineWidth() / 2);
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    }
    fillAndStroke(style);
}

void CCairoDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    // An empty rect would make the scale below zero, which leaves cairo with a non-invertible
    // matrix.
    if (rect.isEmpty())
        return;
    CRect r(rect);
    if (style != kDrawFilled)
        r.inset(getLineWidth() / 2, getLineWidth() / 2);
    cairo_new_path(cr);
    // Save and restore wrap only the transform that turns the unit circle into an ellipse. The
    // path keeps the scaled shape, while the stroke after restore uses the unscaled line width.
    cairo_save(cr);
    cairo_translate(cr, r.getCenter().x, r.getCenter().y);
    cairo_scale(cr, r.getWidth() / 2, r.getHeight() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
    fillAndStroke(style);
}

// When both filling and stroking, fill_preserve keeps the path so the stroke can follow. Plain
// fill and stroke each consume the path.
void CCairoDrawContext::fillAndStroke(CDrawStyle style)
{
    if (style != kDrawStroked) {
        setSourceColor(getFillColor());
        if (style == kDrawFilledAndStroked)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (style != kDrawFilled) {
        setSourceColor(getFrameColor());
        cairo_set_line_width(cr, getLineWidth());
        cairo_stroke(cr);
    }
}

void CCairoDrawContext::selectFont()
{
    const CFontDesc& font = getFont();
    cairo_select_font_face(cr, font.getName().c_str(),
                           (font.getStyle() & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (font.getStyle() & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.getSize());
}

void CCairoDrawContext::drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign align)
{
    // Null or empty strings draw nothing and change no cairo state.
    if (!string || !*string)
        return;
    selectFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr, string, &text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    CCoord x = rect.left;
    // Alignment uses x_advance, the pen movement, rather than the ink bounds. For a width of 100
    // and an advance of 40, centred text starts at left + 30.
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - text.x_advance) / 2;
    else if (align == kRightText)
        x = rect.right - text.x_advance;
    // Baseline so that the font's ascent and descent sit centred in the rectangle.
    const CCoord y = rect.top + (rect.getHeight() + font.ascent - font.descent) / 2;
    // With a height of 20, an ascent of 12 and a descent of 4, the baseline falls at top + 14.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    setSourceColor(getFontColor());
    cairo_show_text(cr, string);
}

CCoord CCairoDrawContext::getStringWidth(UTF8StringPtr string)
{
    if (!string || !*string)
        return 0;
    selectFont();
    cairo_text_extents_t text;
    cairo_text_extents(cr, string, &text);
    return text.x_advance;
}

void CCairoDrawContext::setOffset(const CPoint& offset)
{
    // Cairo's matrix is reset to a pure translation, so any other transform set on cr earlier is
    // discarded.
    CDrawContext::setOffset(offset);
    cairo_identity_matrix(cr);
    cairo_translate(cr, offset.x, offset.y);
}

void CCairoDrawContext::setClipRect(const CRect& rect)
{
    CDrawContext::setClipRect(rect);
    // getClipRect returns the clip in current coordinates; adding the offset turns it into device
    // coordinates, which cairo needs while its matrix is the identity.
    CRect device = getClipRect();
    device.offset(getOffset().x, getOffset().y);
    cairo_identity_matrix(cr);
    // Resetting first lets a new clip grow as well as shrink.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, device.left, device.top, device.getWidth(), device.getHeight());
    cairo_clip(cr);
    // Puts back the offset translation that the identity matrix above removed.
    cairo_translate(cr, getOffset().x, getOffset().y);
}

void CCairoDrawContext::setSourceColor(const CColor& color)
{
    // Each 0..255 channel is divided by 255 to get cairo's 0..1 range.
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

} // namespace VSTGUI
