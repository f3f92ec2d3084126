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

    // The platform's module entry and exit as a host calls them (ModuleEntry with the
    // library's handle and ModuleExit; on Windows InitDll and ExitDll), for callers that
    // exercise them beyond what load() and the destructor do. True where the module says so.
    bool enter() const;
    bool leave() const;

    // The module's GetPluginFactory export, for callers that call it themselves.
    GetFactoryProc getPluginFactory = nullptr;

private:
#if defined(_WIN32)
    using EntryProc = bool(PLUGIN_API*)();        // InitDll
#else
    using EntryProc = bool(PLUGIN_API*)(void*);   // ModuleEntry(library handle)
#endif
    using ExitProc = bool(PLUGIN_API*)();         // ModuleExit, ExitDll

    explicit Bundle(std::unique_ptr<SharedLibrary> library) : library(std::move(library)) {}

    std::unique_ptr<SharedLibrary> library;
    EntryProc entry = nullptr;
    ExitProc exit = nullptr;
    bool entered = false; // the module's entry succeeded, so its exit is due
};

} // namespace quilm::host
