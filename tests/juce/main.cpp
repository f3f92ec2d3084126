// quilm-juce-host: loads the QUILM FENK bundle through JUCE's VST 3 hosting, a host
// implementation written outside this project, and checks what a user of such a host sees.
//
//   quilm-juce-host <path to QUILM-FENK.vst3> [--missing <piece>=<reason>]...
//
// Pieces: bundle, controller, editor, header. The build names the pieces that have not
// landed yet; their checks are reported as skipped. Prints one line per check and
// "N passed, M failed, K skipped"; exits non-zero on any failure.
//
// It runs as a JUCE application, not a bare main(): a standalone JUCE application installs
// X error handlers that let it live through the errors a window-manager-less Xvfb produces,
// where Xlib's default handler would end the process.
#include "host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace quilm::jucehost
{
namespace
{

int runChecks (const juce::StringArray& args)
{
    Report report;
    Host host;

    for (int i = 1; i < args.size(); ++i)
    {
        if (args[i - 1] == "--missing" && args[i].contains ("="))
            report.markMissing (args[i].upToFirstOccurrenceOf ("=", false, false),
                                args[i].fromFirstOccurrenceOf ("=", false, false));
    }

    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        std::cerr << "usage: quilm-juce-host <QUILM-FENK.vst3> [--missing <piece>=<reason>]..." << std::endl;
        return 2;
    }

    host.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);

    checkDescription (report, host);
    checkPlayback (report, host);
    checkParameters (report, host);
    checkMidiControllers (report, host);
    checkState (report, host);
    checkEditor (report, host);
    return report.finish();
}

class Application : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "quilm-juce-host"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // The checks run here, on the message thread, before the application's message loop
        // starts: the editor checks run the loop themselves, which JUCE's Linux loop cannot
        // take from inside a message callback.
        setApplicationReturnValue (runChecks (getCommandLineParameterArray()));
        quit();
    }

    void shutdown() override {}
};

} // namespace
} // namespace quilm::jucehost

START_JUCE_APPLICATION (quilm::jucehost::Application)
