/*
 * Reads typed values from a description element's text attributes: numbers, points written as "x,
 * y", and the words true and false. Each getter looks the attribute up by name, returns false when
 * it is absent or does not parse as a whole, and writes its output only on success, so a caller
 * can preset a default. Numbers are read with from_chars, which ignores the process locale.
 */
#include "vstgui/uidescription/uiattributes.h"

#include <charconv>

namespace VSTGUI {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a number at text[pos] after any blanks; locale-independent (a host may have set a
// locale whose decimal mark is a comma).
bool readNumber(const std::string& text, std::size_t& pos, double& value)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first; // from_chars takes no plus sign
    // from_chars stops at the first character that cannot continue the number; pos moves past it
    // only on success, and the callers then demand a comma or only blanks.
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc())
        return false;
    pos = static_cast<std::size_t>(end - text.data());
    return true;
}

bool onlyBlanksFrom(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos == text.size();
}

} // namespace

const std::string* UIAttributes::getAttributeValue(const std::string& name) const
{
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

bool UIAttributes::getPointAttribute(const std::string& name, CPoint& point) const
{
    const std::string* text = getAttributeValue(name);
    if (!text)
        return false;
    std::size_t pos = 0;
    double x = 0, y = 0;
    // For "10, 20": x is 10, the blanks before the comma are skipped, y is read after it and only
    // blanks may follow; "10, 20, 30" fails and point is left as it was.
    if (!readNumber(*text, pos, x))
        return false;
    while (pos < text->size() && isBlank((*text)[pos]))
        ++pos;
    if (pos >= text->size() || (*text)[pos] != ',')
        return false;
    ++pos;
    if (!readNumber(*text, pos, y) || !onlyBlanksFrom(*text, pos))
        return false;
    point = {x, y};
    return true;
}

bool UIAttributes::getDoubleAttribute(const std::string& name, double& value) const
{
    const std::string* text = getAttributeValue(name);
    std::size_t pos = 0;
    double v = 0;
    if (!text || !readNumber(*text, pos, v) || !onlyBlanksFrom(*text, pos))
        return false;
    value = v;
    return true;
}

bool UIAttributes::getBooleanAttribute(const std::string& name, bool& value) const
{
    const std::string* text = getAttributeValue(name);
    // Only the exact lowercase words count; "True" or "1" returns false and leaves value
    // unchanged.
    if (!text || (*text != "true" && *text != "false"))
        return false;
    value = *text == "true";
    return true;
}

} // namespace VSTGUI
