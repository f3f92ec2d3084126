// A loaded shared library, the one place where the host touches the platform's loader:
// dlopen/dlsym/dlclose on Linux (sharedlibrary_posix.cpp), LoadLibrary/GetProcAddress/
// FreeLibrary on Windows (sharedlibrary_win.cpp). Also the platform's bundle layout.
#pragma once

#include <memory>
#include <string>

namespace quilm::host {

class SharedLibrary
{
public:
    // The folder and file name suffix of a bundle's module on this platform:
    // "x86_64-linux" and ".so", or "x86_64-win" and ".vst3".
    static const char* architectureFolder();
    static const char* moduleSuffix();

    // Null, with `error` set to the loader's reason, when the library cannot be loaded.
    static std::unique_ptr<SharedLibrary> open(const std::string& path, std::string& error);
    ~SharedLibrary(); // unloads the library

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported function or object of that name, null when there is none.
    void* symbol(const char* name) const;
    // dlopen's handle or the module's HMODULE.
    void* handle() const { return nativeHandle; }

private:
    explicit SharedLibrary(void* nativeHandle) : nativeHandle(nativeHandle) {}

    void* nativeHandle;
};

} // namespace quilm::host
