/*
 * Turns a bundle path into its module file, opens it through SharedLibrary, looks up
 * GetPluginFactory and the platform's entry and exit exports, then calls the entry. Only a
 * successful entry sets `entered`, which the destructor checks before calling the exit. `library`
 * is destroyed after the destructor body, so the module is unloaded last.
 */
#include "bundle.h"

namespace quilm::host {

namespace {
#if defined(_WIN32)
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";
#else
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";
#endif
} // namespace

std::string Bundle::libraryPath(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    const auto isSeparator = [](char c) {
#if defined(_WIN32)
        return c == '/' || c == '\\';
#else
        return c == '/';
#endif
    };
    // Trailing separators go but a lone "/" stays, so "C:\\Plugins\\QUILM-FENK.vst3\\" becomes
    // "C:\\Plugins\\QUILM-FENK.vst3" and its last component is the name.
    while (bundle.size() > 1 && isSeparator(bundle.back()))
        bundle.pop_back();
    size_t nameStart = bundle.size();
    while (nameStart > 0 && !isSeparator(bundle[nameStart - 1]))
        --nameStart;
    std::string name = bundle.substr(nameStart);
    const std::string suffix = ".vst3";
    // The suffix is cut only when something precedes it: "QUILM-FENK.vst3" gives "QUILM-FENK",
    // while a bare ".vst3" stays whole.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return bundle + "/Contents/" + SharedLibrary::architectureFolder() + "/" + name + SharedLibrary::moduleSuffix();
}

std::unique_ptr<Bundle> Bundle::load(const std::string& bundlePath, std::string& error)
{
    const std::string path = libraryPath(bundlePath);
    std::string loaderError;
    std::unique_ptr<SharedLibrary> library = SharedLibrary::open(path, loaderError);
    if (!library)
    {
        error = "cannot load " + path + ": " + loaderError;
        return nullptr;
    }

    std::unique_ptr<Bundle> bundle(new Bundle(std::move(library)));
    const SharedLibrary& lib = *bundle->library;
    bundle->getPluginFactory = reinterpret_cast<GetFactoryProc>(lib.symbol("GetPluginFactory"));
    bundle->entry = reinterpret_cast<EntryProc>(lib.symbol(kEntryName));
    bundle->exit = reinterpret_cast<ExitProc>(lib.symbol(kExitName));
    if (!bundle->getPluginFactory || !bundle->entry || !bundle->exit)
    {
        error = path + " lacks GetPluginFactory, " + kEntryName + " or " + kExitName;
        return nullptr;
    }
    // On an early return the Bundle is destroyed with `entered` still false, so no exit runs for a
    // module never entered.
    if (!bundle->enter())
    {
        error = std::string(kEntryName) + " of " + path + " failed";
        return nullptr;
    }
    bundle->entered = true;
    return bundle;
}

Bundle::~Bundle()
{
    if (entered)
        leave();
    // `library` unloads the module after this.
}

bool Bundle::enter() const
{
#if defined(_WIN32)
    return entry();
#else
    return entry(library->handle());
#endif
}

bool Bundle::leave() const
{
    return exit();
}

Steinberg::IPtr<Steinberg::IPluginFactory> Bundle::factory() const
{
    // owned() adopts the reference GetPluginFactory returns instead of adding one.
    return Steinberg::owned(getPluginFactory());
}

} // namespace quilm::host
