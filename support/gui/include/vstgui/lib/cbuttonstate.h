/*
 * Mouse-button and modifier bit flags, the state that carries them with each mouse event, and the
 * results a view's mouse handlers return.
 */
#pragma once

#include "vstguibase.h"

namespace VSTGUI {

enum CButton : int32_t {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 7,
};

// Mouse buttons and modifier keys held during a mouse event (CButton bits).
struct CButtonState
{
    int32_t state = 0;

    CButtonState() = default;
    CButtonState(int32_t state) : state(state) {}
    bool isLeftButton() const { return state & kLButton; }
    // Keeps only the Shift, Control and Alt bits, dropping button and double-click bits.
    int32_t getModifierState() const { return state & (kShift | kControl | kAlt); }
    // Masks with any CButton bits; for example, a state of kLButton|kShift masked with kShift
    // gives kShift (16).
    int32_t operator&(int32_t bits) const { return state & bits; }
};

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

} // namespace VSTGUI
