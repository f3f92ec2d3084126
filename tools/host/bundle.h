// A VST 3 bundle loaded the way a Linux host loads one: dlopen of the bundle's
// Contents/<arch>-linux/<name>.so, then ModuleEntry with dlopen's handle. Destroying the
// Bundle calls ModuleExit and dlclose, so everything obtained from the module (factory,
// objects) must be released before.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>

namespace quilm::host {

class Bundle
{
public:
    using GetFactoryProc = Steinberg::IPluginFactory*(PLUGIN_API*)();
    using ModuleEntryProc = bool(PLUGIN_API*)(void*);
    using ModuleExitProc = bool(PLUGIN_API*)();

    // The module file inside a bundle: "<bundle>/Contents/x86_64-linux/<bundle name>.so".
    static std::string libraryPath(const std::string& bundlePath);

    // Null, with `error` set, when the library cannot be loaded, lacks one of the three
    // entry points, or its ModuleEntry fails.
    static std::unique_ptr<Bundle> load(const std::string& bundlePath, std::string& error);
    ~Bundle();

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // A new reference to the module's class factory (GetPluginFactory); null if it gave none.
    Steinberg::IPtr<Steinberg::IPluginFactory> factory() const;

    void* handle() const { return libraryHandle; }

    // The module's exports, for callers that exercise the entry points themselves.
    GetFactoryProc getPluginFactory = nullptr;
    ModuleEntryProc moduleEntry = nullptr;
    ModuleExitProc moduleExit = nullptr;

private:
    explicit Bundle(void* libraryHandle) : libraryHandle(libraryHandle) {}

    void* libraryHandle;
};

} // namespace quilm::host
