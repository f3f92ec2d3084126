// The attributes of one element of a description file, by name.
#pragma once

#include "../lib/cpoint.h"

#include <map>
#include <string>

namespace VSTGUI {

class UIAttributes
{
public:
    bool hasAttribute(const std::string& name) const { return values.count(name) != 0; }
    // nullptr when the attribute is not there.
    const std::string* getAttributeValue(const std::string& name) const;
    void setAttribute(const std::string& name, const std::string& value) { values[name] = value; }
    // "x, y" (blanks allowed); false when absent or not two numbers.
    bool getPointAttribute(const std::string& name, CPoint& point) const;
    // A decimal number; false when absent or not a number.
    bool getDoubleAttribute(const std::string& name, double& value) const;
    // "true" or "false"; false when absent or neither.
    bool getBooleanAttribute(const std::string& name, bool& value) const;

    std::size_t size() const { return values.size(); }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }

private:
    std::map<std::string, std::string> values;
};

} // namespace VSTGUI
