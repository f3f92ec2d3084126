// A VST 3 bundle loaded the way the platform's hosts load one. Linux: dlopen of the bundle's
// Contents/<arch>-linux/<name>.so, then ModuleEntry with dlopen's handle; destroying the
// Bundle calls ModuleExit and dlclose. Windows: LoadLibrary of Contents/x86_64-win/<name>.vst3,
// then InitDll; destroying it calls ExitDll and FreeLibrary. Everything obtained from the
// module (factory, objects) must be released before.
#pragma once

#include "sharedlibrary.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <memory>
#include <string>

namespace quilm::host {

class Bundle
{
public:
    using GetFactoryProc = Steinberg::IPluginFactory*(PLUGIN_API*)();
#if defined(_WIN32)
    using InitDllProc = bool(PLUGIN_API*)();
    using ExitDllProc = bool(PLUGIN_API*)();
#else
    using ModuleEntryProc = bool(PLUGIN_API*)(void*);
    using ModuleExitProc = bool(PLUGIN_API*)();
#endif

    // The module file inside a bundle: "<bundle>/Contents/x86_64-linux/<bundle name>.so", on
    // Windows "<bundle>/Contents/x86_64-win/<bundle name>.vst3".
    static std::string libraryPath(const std::string& bundlePath);

    // Null, with `error` set, when the library cannot be loaded, lacks one of the three
    // entry points, or its entry (ModuleEntry, InitDll) fails.
    static std::unique_ptr<Bundle> load(const std::string& bundlePath, std::string& error);
    ~Bundle();

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // A new reference to the module's class factory (GetPluginFactory); null if it gave none.
    Steinberg::IPtr<Steinberg::IPluginFactory> factory() const;

    void* handle() const { return library->handle(); }

    // The module's exports, for callers that exercise the entry points themselves.
    GetFactoryProc getPluginFactory = nullptr;
#if defined(_WIN32)
    InitDllProc initDll = nullptr;
    ExitDllProc exitDll = nullptr;
#else
    ModuleEntryProc moduleEntry = nullptr;
    ModuleExitProc moduleExit = nullptr;
#endif

private:
    explicit Bundle(std::unique_ptr<SharedLibrary> library) : library(std::move(library)) {}

    std::unique_ptr<SharedLibrary> library;
    bool entered = false; // the module's entry succeeded, so its exit is due
};

} // namespace quilm::host
