// A look at the X server from outside JUCE: which windows hang below a host window, whether
// they are mapped, and what they show. Uses its own connection, so nothing here goes
// through JUCE's or the plug-in's.
#pragma once

#include <cstdint>
#include <vector>

namespace quilm::jucehost
{

struct XWindowState
{
    unsigned long id = 0;
    int width = 0, height = 0;
    bool viewable = false;
};

class XProbe
{
public:
    XProbe();
    ~XProbe();

    bool isConnected() const { return display != nullptr; }

    std::vector<unsigned long> children (unsigned long window) const;
    XWindowState state (unsigned long window) const;
    // The window's pixels as 0xRRGGBB values, row by row; empty when they cannot be read.
    std::vector<std::uint32_t> pixels (unsigned long window) const;
    // True while window is a child of the root window (a top-level window).
    bool isTopLevel (unsigned long window) const;

private:
    void* display = nullptr;
};

} // namespace quilm::jucehost
