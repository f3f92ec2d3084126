// quilm-host: loads a VST 3 bundle as a host does, lists its factory and classes and, with
// --phrase, plays a short phrase through the instrument into a WAV file. --state-in restores
// a saved processor state (as a host opening a project does) before the phrase, --state-out
// saves the processor's state after it.
//
//   quilm-host <bundle.vst3> [--phrase] [--out FILE] [--rate HZ] [--block SAMPLES]
//              [--state-in FILE] [--state-out FILE]
#include "bundle.h"
#include "instance.h"
#include "score.h"
#include "wavfile.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace quilm::host;

// Command-line settings; bundle is the one positional argument and must be set for parse to
// succeed.
struct Options
{
    std::string bundle;
    bool phrase = false;
    std::string out = "phrase.wav";
    std::string stateIn;  // empty: the instrument's defaults
    std::string stateOut; // empty: not saved
    ProcessConfig config;
};

// Exit status 2 marks a usage error, apart from the 1 used for load and run failures.
int usage()
{
    std::cerr << "usage: quilm-host <bundle.vst3> [--phrase] [--out FILE] [--rate HZ] [--block SAMPLES]\n"
                 "                  [--state-in FILE] [--state-out FILE]\n";
    return 2;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // A value flag matches only when another argument follows; otherwise it falls through to
        // the final branch and parse fails, as with a trailing "--out".
        const bool hasValue = i + 1 < argc;
        if (arg == "--phrase")
            options.phrase = true;
        else if (arg == "--out" && hasValue)
            options.out = argv[++i];
        else if (arg == "--rate" && hasValue)
            options.config.sampleRate = std::atof(argv[++i]);
        else if (arg == "--block" && hasValue)
            options.config.maxBlockSize = std::atoi(argv[++i]);
        else if (arg == "--state-in" && hasValue)
            options.stateIn = argv[++i];
        else if (arg == "--state-out" && hasValue)
            options.stateOut = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && options.bundle.empty())
            options.bundle = arg;
        else
            return false;
    }
    // atof and atoi yield 0 for text that is not a number, so "--rate abc" or "--block x" is
    // rejected here along with negative values.
    return !options.bundle.empty() && options.config.sampleRate > 0 && options.config.maxBlockSize > 0;
}

void listClasses(IPluginFactory& factory)
{
    PFactoryInfo info;
    // The factory's result is not checked, so info is printed as it stands after the call.
    factory.getFactoryInfo(&info);
    std::cout << "vendor: " << info.vendor << "  url: " << info.url << "  flags: " << info.flags << "\n";

    // Null when the factory lacks IPluginFactory2; then every class is skipped and only the vendor
    // line is printed.
    FUnknownPtr<IPluginFactory2> factory2(&factory);
    const int32 count = factory.countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo2 classInfo;
        if (!factory2 || factory2->getClassInfo2(i, &classInfo) != kResultOk)
            continue;
        // Zero-filled with room for the braced registry form of the class id and its terminator.
        char cid[40] = {};
        FUID::fromTUID(classInfo.cid).toRegistryString(cid);
        std::cout << "class " << i << ": \"" << classInfo.name << "\"  " << classInfo.category << "  "
                  << classInfo.subCategories << "  " << classInfo.version << "  " << classInfo.sdkVersion << "  "
                  << cid << "\n";
    }
}

bool readFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reads the whole file as raw bytes; an empty file gives an empty state.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail but not bad, so a full read still counts as success.
    return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the data, so the stream state checked next covers the open, the write and
    // the flush.
    out.close();
    return static_cast<bool>(out);
}

int playPhrase(Instance& instance, const Options& options)
{
    StereoAudio audio;
    // The phrase is built at the chosen rate, so its timing in seconds holds at any rate.
    const Score score = demoPhrase(options.config.sampleRate);
    if (render(instance, score, options.config.maxBlockSize, options.config.sampleRate, audio) != kResultOk)
    {
        std::cerr << "process failed\n";
        return 1;
    }
    std::string error;
    if (!writeWav(options.out, audio, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    // Peak is taken from the left channel only.
    float peak = 0.0f;
    for (float sample : audio.left)
        peak = std::max(peak, std::fabs(sample));
    std::cout << "wrote " << options.out << ": " << audio.left.size() << " frames at " << audio.sampleRate
              << " Hz, peak " << peak << "\n";
    return 0;
}

// One instance: the saved state restored, the phrase played, the state saved, as asked.
int runInstance(IPluginFactory& factory, const Options& options)
{
    std::string error;
    std::unique_ptr<Instance> instance = Instance::create(factory, error);
    if (!instance)
    {
        std::cerr << error << "\n";
        return 1;
    }
    // The saved state is restored before start, while the component is still inactive.
    if (!options.stateIn.empty())
    {
        std::vector<char> state;
        if (!readFile(options.stateIn, state))
        {
            std::cerr << "cannot read " << options.stateIn << "\n";
            return 1;
        }
        if (instance->setState(state) != kResultOk)
        {
            std::cerr << "the instrument refused the state in " << options.stateIn << "\n";
            return 1;
        }
    }
    if (instance->start(options.config) != kResultOk)
    {
        std::cerr << "the processor refused the stereo output or the process setup\n";
        return 1;
    }
    if (options.phrase)
    {
        if (const int status = playPhrase(*instance, options); status != 0)
            return status;
    }
    // Saved after the phrase, so the state reflects the parameter points the phrase sent.
    if (!options.stateOut.empty())
    {
        std::vector<char> state;
        if (instance->getState(state) != kResultOk || !writeFile(options.stateOut, state))
        {
            std::cerr << "cannot save the state into " << options.stateOut << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // A bad command line ends before any bundle is loaded.
    if (!parse(argc, argv, options))
        return usage();

    std::string error;
    std::unique_ptr<Bundle> bundle = Bundle::load(options.bundle, error);
    if (!bundle)
    {
        std::cerr << error << "\n";
        return 1;
    }
    int status = 0;
    {
        // Kept in this inner scope so the factory's reference is released before the bundle goes
        // out of scope at return.
        IPtr<IPluginFactory> factory = bundle->factory();
        if (!factory)
        {
            std::cerr << "GetPluginFactory gave no factory\n";
            return 1;
        }
        // Listing always happens; an instance is created only when a phrase or a state file is
        // asked for.
        listClasses(*factory);
        if (options.phrase || !options.stateIn.empty() || !options.stateOut.empty())
            status = runInstance(*factory, options);
    }
    return status; // the bundle is left and unloaded after the factory's release
}
