/*
 * Creates views for a UI description from their attribute sets. createView looks the class
 * attribute up in a fixed table of constructors, builds the view with an empty rectangle, and
 * applyAttributes then sets position, size and the properties each view type understands. Colours,
 * fonts and control tags are named in the attributes and resolved through the IUIDescription, so a
 * colour it does not know leaves that property as it was, while a font is set even when the lookup
 * returns null.
 */
#include "vstgui/uidescription/uiviewfactory.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiattributes.h"

#include <functional>
#include <map>

namespace VSTGUI {
namespace UIViewFactory {
namespace {

// Calls apply with the named colour when the attribute names a known one.
template <class Apply>
void withColor(const UIAttributes& attributes, const IUIDescription* description, const char* name, Apply apply)
{
    CColor color;
    const std::string* value = attributes.getAttributeValue(name);
    // getColor also accepts hex text, so value may be a colour name or "#RRGGBB".
    if (value && description && description->getColor(value->c_str(), color))
        apply(color);
}

CFontRef fontOf(const UIAttributes& attributes, const IUIDescription* description, const char* name)
{
    const std::string* value = attributes.getAttributeValue(name);
    return value && description ? description->getFont(value->c_str()) : nullptr;
}

std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // The <= lets a trailing comma or an empty text yield a final empty name: "a, b,,c" gives a,
    // b, an empty name and c, and "" gives one empty name. Only spaces are trimmed.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string name = text.substr(start, comma - start);
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        names.push_back(first == std::string::npos ? std::string() : name.substr(first, last - first + 1));
        start = comma + 1;
    }
    return names;
}

void applyParamDisplay(CParamDisplay& view, const UIAttributes& a, const IUIDescription* d)
{
    // Called even without a font attribute, in which case the display gets a null font.
    view.setFont(fontOf(a, d, "font"));
    withColor(a, d, "font-color", [&](const CColor& c) { view.setFontColor(c); });
    withColor(a, d, "back-color", [&](const CColor& c) { view.setBackColor(c); });
    withColor(a, d, "frame-color", [&](const CColor& c) { view.setFrameColor(c); });
    if (const std::string* align = a.getAttributeValue("text-alignment")) {
        if (*align == "left")
            view.setHoriAlign(kLeftText);
        else if (*align == "right")
            view.setHoriAlign(kRightText);
        else if (*align == "center")
            view.setHoriAlign(kCenterText);
    }
}

void applySlider(CSlider& view, const UIAttributes& a, const IUIDescription* d)
{
    withColor(a, d, "back-color", [&](const CColor& c) { view.setBackColor(c); });
    withColor(a, d, "frame-color", [&](const CColor& c) { view.setFrameColor(c); });
    withColor(a, d, "value-color", [&](const CColor& c) { view.setValueColor(c); });
}

void applySegmentButton(CSegmentButton& view, const UIAttributes& a, const IUIDescription* d)
{
    if (const std::string* names = a.getAttributeValue("segment-names"))
        view.setSegmentNames(splitNames(*names));
    view.setFont(fontOf(a, d, "font"));
    withColor(a, d, "text-color", [&](const CColor& c) { view.setTextColor(c); });
    withColor(a, d, "text-color-highlighted", [&](const CColor& c) { view.setTextColorHighlighted(c); });
    withColor(a, d, "back-color", [&](const CColor& c) { view.setBackColor(c); });
    withColor(a, d, "back-color-highlighted", [&](const CColor& c) { view.setBackColorHighlighted(c); });
    withColor(a, d, "frame-color", [&](const CColor& c) { view.setFrameColor(c); });
}

using Creator = std::function<CView*(const CRect&)>;

const std::map<std::string, Creator>& creators()
{
    // Built once on first use; a class name not listed here makes createView return null.
    static const std::map<std::string, Creator> table = {
        {"CView", [](const CRect& r) { return new CView(r); }},
        {"CViewContainer", [](const CRect& r) { return new CViewContainer(r); }},
        {"CTextLabel", [](const CRect& r) { return new CTextLabel(r); }},
        {"CParamDisplay", [](const CRect& r) { return new CParamDisplay(r); }},
        {"CSlider", [](const CRect& r) { return new CSlider(r); }},
        {"CSegmentButton", [](const CRect& r) { return new CSegmentButton(r); }},
    };
    return table;
}

} // namespace

CView* createView(const UIAttributes& attributes, const IUIDescription* description)
{
    const std::string* className = attributes.getAttributeValue("class");
    if (!className)
        return nullptr;
    auto it = creators().find(*className);
    if (it == creators().end())
        return nullptr;
    // The rectangle starts empty; applyAttributes gives the view its place and size.
    CView* view = it->second(CRect());
    applyAttributes(view, attributes, description);
    return view;
}

void applyAttributes(CView* view, const UIAttributes& a, const IUIDescription* d)
{
    if (!view)
        return;
    // The view's current rectangle is the default, since getPointAttribute changes origin and
    // newSize only on success; a size with a negative side is ignored.
    CPoint origin = view->getViewSize().getTopLeft();
    CPoint size(view->getViewSize().getWidth(), view->getViewSize().getHeight());
    a.getPointAttribute("origin", origin);
    CPoint newSize;
    if (a.getPointAttribute("size", newSize) && newSize.x >= 0 && newSize.y >= 0)
        size = newSize;
    view->setViewSize(CRect(origin, size), false);

    // The casts are checked one by one, so a view that is more than one of these types receives
    // each matching group of attributes.
    if (auto* container = dynamic_cast<CViewContainer*>(view))
        withColor(a, d, "background-color", [&](const CColor& c) { container->setBackgroundColor(c); });
    if (auto* control = dynamic_cast<CControl*>(view)) {
        if (const std::string* tagName = a.getAttributeValue("control-tag"))
            control->setTag(d ? d->getTagForName(tagName->c_str()) : -1);
    }
    if (auto* display = dynamic_cast<CParamDisplay*>(view))
        applyParamDisplay(*display, a, d);
    if (auto* label = dynamic_cast<CTextLabel*>(view)) {
        if (const std::string* title = a.getAttributeValue("title"))
            label->setText(*title);
    }
    if (auto* slider = dynamic_cast<CSlider*>(view))
        applySlider(*slider, a, d);
    if (auto* segments = dynamic_cast<CSegmentButton*>(view))
        applySegmentButton(*segments, a, d);
}

} // namespace UIViewFactory
} // namespace VSTGUI
