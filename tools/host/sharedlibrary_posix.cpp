/*
 * Loads, looks up and unloads shared libraries with dlopen, dlsym and dlclose, and names this
 * platform's bundle folder and module suffix.
 */
#include "sharedlibrary.h"

#include <dlfcn.h>

namespace quilm::host {

const char* SharedLibrary::architectureFolder()
{
#if defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#else
#error "unknown architecture folder for VST 3 bundles"
#endif
}

const char* SharedLibrary::moduleSuffix()
{
    return ".so";
}

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& path, std::string& error)
{
    // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries; RTLD_LAZY
    // binds functions on first call.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
    {
        // dlerror may return null, so a fallback text keeps error set.
        const char* text = dlerror();
        error = text ? text : "unknown error";
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary()
{
    dlclose(nativeHandle);
}

// Null when the library exports no such name.
void* SharedLibrary::symbol(const char* name) const
{
    return dlsym(nativeHandle, name);
}

} // namespace quilm::host
