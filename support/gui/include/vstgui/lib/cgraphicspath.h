// A device-independent path: a list of figures made of straight edges. A draw context turns it
// into device drawing when it is drawn, so a path can be built and inspected without a device.
#pragma once

#include "cpoint.h"
#include "vstguibase.h"

#include <vector>

namespace VSTGUI {

class CGraphicsPath : public CBaseObject
{
public:
    struct Element
    {
        enum Type { kBeginSubpath, kLine, kCloseSubpath };
        Type type;
        CPoint point; // unused for kCloseSubpath
    };

    CGraphicsPath() = default;
    ~CGraphicsPath() noexcept override = default;

    // Starts a new figure at p (an open figure before it stays open).
    void beginSubpath(const CPoint& p) { elements.push_back({Element::kBeginSubpath, p}); }
    // A straight edge from the current point to p.
    void addLine(const CPoint& p) { elements.push_back({Element::kLine, p}); }
    // Joins the current figure's last point to its first.
    void closeSubpath() { elements.push_back({Element::kCloseSubpath, {}}); }

    const std::vector<Element>& getElements() const { return elements; }

private:
    std::vector<Element> elements;
};

} // namespace VSTGUI
