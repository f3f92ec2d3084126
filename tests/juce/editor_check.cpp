// The editor as JUCE hosts it on Linux: a VST3PluginWindow in a window of the host, with an
// XEmbed host window into which the plug-in's view puts its own X window.
#include "host.h"
#include "x11probe.h"

#include <set>

namespace quilm::jucehost
{
namespace
{

// How long the plug-in gets to put up, draw, change or take down its window, in milliseconds.
constexpr int kShowTimeoutMs = 3000;

// The size of the template "view" in the bundle's fenk.uidesc, or an empty rectangle.
juce::Rectangle<int> templateSize (const juce::File& bundle)
{
    const auto file = bundle.getChildFile ("Contents/Resources/fenk.uidesc");
    if (const auto xml = juce::XmlDocument::parse (file))
    {
        for (auto* element : xml->getChildWithTagNameIterator ("template"))
        {
            if (element->getStringAttribute ("name") == "view")
            {
                const auto size = juce::StringArray::fromTokens (element->getStringAttribute ("size"), ",", "");
                if (size.size() == 2)
                    return { size[0].trim().getIntValue(), size[1].trim().getIntValue() };
            }
        }
    }
    return {};
}

class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : DocumentWindow (kExpectedName, juce::Colours::darkgrey, 0, true)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    void closeButtonPressed() override {}
};

// Runs JUCE's message loop until done() or the timeout; the plug-in's timers and X events
// are served by that loop through JUCE's run loop.
bool runUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}

// An editor shown in a host window, closed in the right order when it goes.
struct ShownEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;

    ~ShownEditor()
    {
        window.reset();
        editor.reset();
    }

    // The plug-in's windows: children of JUCE's XEmbed host windows inside the host window.
    std::vector<XWindowState> pluginWindows (const XProbe& x) const
    {
        std::vector<XWindowState> result;
        if (auto* peer = window != nullptr ? window->getPeer() : nullptr)
            for (auto embedHost : x.children ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()))
                for (auto child : x.children (embedHost))
                    result.push_back (x.state (child));
        return result;
    }
};

// An instance to open the editor of, once there is a display and the bundle's description
// gives the template's size (returned in `size`); null, with the reason checked, otherwise.
std::unique_ptr<juce::AudioPluginInstance> instanceForEditor (Check& check, Host& host, const XProbe& x,
                                                              juce::Rectangle<int>& size)
{
    size = templateSize (host.bundle);
    if (! check.expect (x.isConnected(), "no X display: run under xvfb-run")
        || ! check.expect (! size.isEmpty(), "no template \"view\" with a size in the bundle's fenk.uidesc"))
        return nullptr;
    return host.createInstance (check);
}

// Opens the editor in a host window and waits until the plug-in's window is mapped at the
// template's size. The plug-in's window is returned in `shown`.
std::unique_ptr<ShownEditor> showEditor (Check& check, juce::AudioPluginInstance& instance, const XProbe& x,
                                         juce::Rectangle<int> size, XWindowState& shown)
{
    auto result = std::make_unique<ShownEditor>();
    result->editor.reset (instance.createEditorIfNeeded());
    if (! check.expect (result->editor != nullptr, "JUCE could not create the editor"))
        return nullptr;

    result->window = std::make_unique<HostWindow> (*result->editor);

    const bool embedded = runUntil ([&]
    {
        for (const auto& w : result->pluginWindows (x))
        {
            if (w.viewable && w.width == size.getWidth() && w.height == size.getHeight())
            {
                shown = w;
                return true;
            }
        }
        return false;
    }, kShowTimeoutMs);

    if (! embedded)
    {
        juce::StringArray seen;
        for (const auto& w : result->pluginWindows (x))
            seen.add (juce::String (w.width) + "x" + juce::String (w.height) + (w.viewable ? " mapped" : " unmapped"));
        check.fail ("no mapped plug-in window of " + juce::String (size.getWidth()) + "x" + juce::String (size.getHeight())
                    + " in JUCE's embedding window; found: " + (seen.isEmpty() ? juce::String ("none") : seen.joinIntoString (", ")));
        return nullptr;
    }
    return result;
}

size_t distinctColours (const std::vector<std::uint32_t>& pixels)
{
    return std::set<std::uint32_t> (pixels.begin(), pixels.end()).size();
}

void checkCreatedAtSize (Check& check, Host& host)
{
    XProbe x;
    juce::Rectangle<int> size;
    auto instance = instanceForEditor (check, host, x, size);
    if (instance == nullptr)
        return;

    if (! check.expect (instance->hasEditor(), "reports no editor"))
        return;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    if (! check.expect (editor != nullptr, "JUCE could not create the editor"))
        return;

    check.expect (editor->getWidth() == size.getWidth() && editor->getHeight() == size.getHeight(),
                  "editor of " + juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight())
                      + ", template \"view\" is " + juce::String (size.getWidth()) + "x" + juce::String (size.getHeight()));
}

void checkShownAndEmbedded (Check& check, Host& host)
{
    XProbe x;
    juce::Rectangle<int> size;
    auto instance = instanceForEditor (check, host, x, size);
    if (instance == nullptr)
        return;

    // Hosts close and reopen editors all the time: the second opening must work as the first.
    for (int opening = 1; opening <= 2; ++opening)
    {
        const auto when = "opening " + juce::String (opening) + ": ";
        XWindowState shown;
        auto editor = showEditor (check, *instance, x, size, shown);
        if (editor == nullptr)
            return;

        const bool drawn = runUntil ([&] { return distinctColours (x.pixels (shown.id)) >= 3; }, kShowTimeoutMs);
        check.expect (drawn, when + "the plug-in's window shows " + juce::String ((int) distinctColours (x.pixels (shown.id)))
                                 + " colours");

        editor.reset();
        const bool gone = runUntil ([&] { return ! x.isTopLevel (shown.id) && x.state (shown.id).id == 0; }, kShowTimeoutMs);
        check.expect (gone, when + "the plug-in's window outlives the closed editor");
    }
}

void checkHeaderAnimates (Check& check, Host& host)
{
    XProbe x;
    juce::Rectangle<int> size;
    auto instance = instanceForEditor (check, host, x, size);
    if (instance == nullptr)
        return;

    XWindowState shown;
    auto editor = showEditor (check, *instance, x, size, shown);
    if (editor == nullptr)
        return;

    std::vector<std::uint32_t> last;
    runUntil ([&]
    {
        last = x.pixels (shown.id);
        return distinctColours (last) >= 3;
    }, kShowTimeoutMs);

    // A late first paint changes the pixels once; an animation keeps changing them.
    for (int change = 1; change <= 3; ++change)
    {
        std::vector<std::uint32_t> now;
        const bool changed = runUntil ([&]
        {
            now = x.pixels (shown.id);
            return now != last;
        }, kShowTimeoutMs);

        if (! check.expect (changed, "the window's pixels stopped changing after " + juce::String (change - 1) + " changes"))
            return;
        last = std::move (now);
    }
}

} // namespace

void checkEditor (Report& report, Host& host)
{
    const juce::StringArray needs { "bundle", "controller", "editor" };
    report.run ("editor: created at the size of the description's template \"view\"", needs,
                [&] (Check& check) { checkCreatedAtSize (check, host); });
    report.run ("editor: shown in JUCE's window with the plug-in's X window embedded, mapped and drawn; closes cleanly, twice",
                needs, [&] (Check& check) { checkShownAndEmbedded (check, host); });
    report.run ("editor: the header animates on the timers of JUCE's run loop", { "bundle", "controller", "editor", "header" },
                [&] (Check& check) { checkHeaderAnimates (check, host); });
}

} // namespace quilm::jucehost
