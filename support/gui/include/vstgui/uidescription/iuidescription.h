// What a view being created may look up in its description: named colours, fonts and control
// tags.
#pragma once

#include "../lib/ccolor.h"
#include "../lib/cfont.h"
#include "../lib/vstguibase.h"

namespace VSTGUI {

class IUIDescription
{
public:
    virtual ~IUIDescription() noexcept = default;

    // A colour by name from the description's colour list, or written out as "#RRGGBB" or
    // "#RRGGBBAA"; false for anything else.
    virtual bool getColor(UTF8StringPtr name, CColor& color) const = 0;
    // A font by name from the description's font list; nullptr when there is none of that name.
    virtual CFontRef getFont(UTF8StringPtr name) const = 0;
    // The number of a named control tag; -1 when the description does not list it.
    virtual int32_t getTagForName(UTF8StringPtr name) const = 0;
};

} // namespace VSTGUI
