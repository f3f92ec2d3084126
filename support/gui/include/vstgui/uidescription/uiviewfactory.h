// Makes views by class name from an element's attributes. The classes and the attributes read
// (colours by name or "#RRGGBB[AA]", fonts by name from the description):
//
//   every class     origin, size
//   CView           (draws nothing: an empty place)
//   CViewContainer  background-color
//   CTextLabel      title, font, font-color, back-color, frame-color, text-alignment
//                   (left | center | right)
//   CParamDisplay   control-tag, font, font-color, back-color, frame-color, text-alignment
//   CSlider         control-tag, back-color, frame-color, value-color
//   CSegmentButton  control-tag, segment-names (comma-separated; when absent the editor names
//                   the segments after the bound parameter's steps), font, text-color,
//                   text-color-highlighted, back-color, back-color-highlighted, frame-color
#pragma once

#include "../lib/vstguibase.h"

#include <string>

namespace VSTGUI {

class CView;
class IUIDescription;
class UIAttributes;

namespace UIViewFactory {

// A new view of the element's "class" (one reference for the caller) with its attributes
// applied, or nullptr for a missing or unknown class.
CView* createView(const UIAttributes& attributes, const IUIDescription* description);
// Applies "origin" and "size" (and, for known classes, their attributes) to a view made
// elsewhere, e.g. a custom view. A missing "size" keeps the view's own size.
void applyAttributes(CView* view, const UIAttributes& attributes, const IUIDescription* description);

} // namespace UIViewFactory
} // namespace VSTGUI
