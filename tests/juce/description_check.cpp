// The bundle as a host's plug-in scan sees it.
#include "host.h"

namespace quilm::jucehost
{

void checkDescription (Report& report, Host& host)
{
    report.run ("found by JUCE's VST3 format as an instrument with the factory's vendor, name, category and version",
                { "bundle" }, [&] (Check& check)
    {
        const auto path = host.bundle.getFullPathName();
        // This returns early when there is no bundle directory, because every later call needs the
        // path to exist.
        if (! check.expect (host.bundle.isDirectory(), "no bundle at " + path))
            return;
        check.expect (host.format.fileMightContainThisPluginType (path), "not taken for a VST 3 bundle");

        // A scan of the bundle's folder, as hosts scan ~/.vst3, lists the bundle.
        const auto found = host.format.searchPathsForPlugins (juce::FileSearchPath (host.bundle.getParentDirectory().getFullPathName()),
                                                              false, true);
        // The scan is not recursive, so the bundle is listed only as a direct child of its parent
        // folder.
        check.expect (found.contains (path), "a scan of the bundle's folder does not list it");

        juce::OwnedArray<juce::PluginDescription> types;
        host.format.findAllTypesForFile (types, path);

        // Exactly one class is required. With none there is nothing to inspect, and with several
        // it would be unclear which one the fields describe.
        if (! check.expect (types.size() == 1, "expected one plug-in class in the bundle, found " + juce::String (types.size())))
            return;

        const auto& d = *types[0];
        check.expect (d.pluginFormatName == "VST3", "format " + d.pluginFormatName);
        check.expect (d.name == kExpectedName, "name \"" + d.name + "\"");
        check.expect (d.manufacturerName == kExpectedVendor, "vendor \"" + d.manufacturerName + "\"");
        check.expect (d.category == kExpectedCategory, "category \"" + d.category + "\"");
        check.expect (d.version == kExpectedVersion, "version \"" + d.version + "\"");
        check.expect (d.isInstrument, "not described as an instrument");
        check.expect (d.numInputChannels == 0 && d.numOutputChannels == 2,
                      "channels in/out " + juce::String (d.numInputChannels) + "/" + juce::String (d.numOutputChannels));

        // The description is stored even when the field expectations above failed, since they do
        // not return. Later checks build instances from it through Host::createInstance.
        host.description = std::make_unique<juce::PluginDescription> (d);
    });
}

} // namespace quilm::jucehost
