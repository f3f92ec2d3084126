#include "bundle.h"

namespace quilm::host {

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
    while (bundle.size() > 1 && isSeparator(bundle.back()))
        bundle.pop_back();
    size_t nameStart = bundle.size();
    while (nameStart > 0 && !isSeparator(bundle[nameStart - 1]))
        --nameStart;
    std::string name = bundle.substr(nameStart);
    const std::string suffix = ".vst3";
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
#if defined(_WIN32)
    bundle->initDll = reinterpret_cast<InitDllProc>(lib.symbol("InitDll"));
    bundle->exitDll = reinterpret_cast<ExitDllProc>(lib.symbol("ExitDll"));
    if (!bundle->getPluginFactory || !bundle->initDll || !bundle->exitDll)
    {
        error = path + " lacks GetPluginFactory, InitDll or ExitDll";
        return nullptr;
    }
    if (!bundle->initDll())
    {
        error = "InitDll of " + path + " failed";
        return nullptr;
    }
#else
    bundle->moduleEntry = reinterpret_cast<ModuleEntryProc>(lib.symbol("ModuleEntry"));
    bundle->moduleExit = reinterpret_cast<ModuleExitProc>(lib.symbol("ModuleExit"));
    if (!bundle->getPluginFactory || !bundle->moduleEntry || !bundle->moduleExit)
    {
        error = path + " lacks GetPluginFactory, ModuleEntry or ModuleExit";
        return nullptr;
    }
    if (!bundle->moduleEntry(lib.handle()))
    {
        error = "ModuleEntry of " + path + " failed";
        return nullptr;
    }
#endif
    bundle->entered = true;
    return bundle;
}

Bundle::~Bundle()
{
    if (entered)
    {
#if defined(_WIN32)
        exitDll();
#else
        moduleExit();
#endif
    }
    // `library` unloads the module after this.
}

Steinberg::IPtr<Steinberg::IPluginFactory> Bundle::factory() const
{
    return Steinberg::owned(getPluginFactory());
}

} // namespace quilm::host
