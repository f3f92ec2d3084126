#include "bundle.h"

#include <dlfcn.h>

namespace quilm::host {

namespace {

#if defined(__x86_64__)
constexpr const char* kArchitectureFolder = "x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* kArchitectureFolder = "aarch64-linux";
#else
#error "unknown architecture folder for VST 3 bundles"
#endif

std::string dlerrorText()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

std::string Bundle::libraryPath(const std::string& bundlePath)
{
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const auto slash = bundle.rfind('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::string suffix = ".vst3";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return bundle + "/Contents/" + kArchitectureFolder + "/" + name + ".so";
}

std::unique_ptr<Bundle> Bundle::load(const std::string& bundlePath, std::string& error)
{
    const std::string path = libraryPath(bundlePath);
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
    {
        error = "cannot load " + path + ": " + dlerrorText();
        return nullptr;
    }

    std::unique_ptr<Bundle> bundle(new Bundle(handle));
    bundle->getPluginFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    bundle->moduleEntry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    bundle->moduleExit = reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit"));
    if (!bundle->getPluginFactory || !bundle->moduleEntry || !bundle->moduleExit)
    {
        error = path + " lacks GetPluginFactory, ModuleEntry or ModuleExit";
        bundle->moduleExit = nullptr; // never entered, so never to be left
        return nullptr;
    }
    if (!bundle->moduleEntry(handle))
    {
        error = "ModuleEntry of " + path + " failed";
        bundle->moduleExit = nullptr;
        return nullptr;
    }
    return bundle;
}

Bundle::~Bundle()
{
    if (moduleExit)
        moduleExit();
    dlclose(libraryHandle);
}

Steinberg::IPtr<Steinberg::IPluginFactory> Bundle::factory() const
{
    return Steinberg::owned(getPluginFactory());
}

} // namespace quilm::host
