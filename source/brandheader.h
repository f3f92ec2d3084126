// The editor's animated banner: the QUILM logotype over a square-wave line, 684 x 92 px, in
// colours that drift slowly through a five-colour cycle and travel from letter to letter. The
// editor gets it from Controller::createCustomView for the custom view "QuilmHeader".
#pragma once

#include "brandheader_glyphs.h"

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/crect.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/cvstguitimer.h"

namespace quilm {

class BrandHeader : public VSTGUI::CView
{
public:
    // At 0,0 with the banner's size, deaf to the mouse, its 50 ms timer already running.
    BrandHeader();
    // Stops the timer before anything else goes: its callback points at this view.
    ~BrandHeader() noexcept override;

    // The five letters, then the wave; no background and no base-class drawing. Leaves the
    // fill colour, frame colour and line width it set in the context.
    void draw(VSTGUI::CDrawContext* context) override;

private:
    friend struct BrandHeaderProbe; // tests read the phase and the colour cycle

    static constexpr int kPaletteSize = 5;
    static const VSTGUI::CColor palette[kPaletteSize];

    // Every tick: one step along the colour cycle, then a repaint of the whole view.
    void onTimer(VSTGUI::CVSTGUITimer* unused);
    // Glyph k of the logotype, its origin 49·k px right of the view's left edge, filled by the
    // non-zero rule in the cycle's colour at phase + 0.42·k. Skipped when the context cannot
    // make paths.
    void drawGlyph(VSTGUI::CDrawContext* context, const GlyphTable& table, int k,
                   const VSTGUI::CRect& area) const;
    // The colour at position t of the cycle (t >= 0, in palette entries): entry ⌊t⌋ mod 5 blended
    // towards the next one (entry 4 towards entry 0), each channel truncated, alpha 255.
    static VSTGUI::CColor colorAt(double t);

    // The view's own timer; holds the timer's only reference. Set in the constructor, never
    // null until the destructor.
    VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
    // Position in the colour cycle in palette entries, 0 <= phase < 5; only onTimer writes it.
    double phase = 0.0;
};

} // namespace quilm
