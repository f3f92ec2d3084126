/*
 * Windows backend for SharedLibrary: it loads a module from a UTF-8 path, keeps the module handle,
 * looks up exported symbols by name and frees the module when the object is destroyed. A failed
 * load produces no dialog, and the system's error text is returned to the caller. The VST 3 bundle
 * folder and suffix are fixed here for 64-bit x86 Windows only.
 */
#include "sharedlibrary.h"

#include <windows.h>

#include <string>

namespace quilm::host {

namespace {

// Paths are UTF-8 inside the host; Windows takes them as UTF-16.
std::wstring widen(const std::string& text)
{
    // The first call has no output buffer and returns the UTF-16 length needed. The second call
    // fills the string. Because the size is passed explicitly, no terminator is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string systemMessage(DWORD code)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // FormatMessageA returns zero when the system has no text for the code, so the message falls
    // back to a form such as "error 126".
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages end in a CR LF pair, which would break a one-line report.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

} // namespace

const char* SharedLibrary::architectureFolder()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64-win";
#else
#error "unknown architecture folder for VST 3 bundles"
#endif
}

const char* SharedLibrary::moduleSuffix()
{
    return ".vst3";
}

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& path, std::string& error)
{
    // No message box for a missing or broken file: the host reports the error itself.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(widen(path).c_str());
    // The error code is captured right after the load, before any later call can change the
    // thread's last error.
    const DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (!module)
    {
        error = systemMessage(code);
        return nullptr;
    }
    // The new object owns the module handle, and its destructor releases it.
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

SharedLibrary::~SharedLibrary()
{
    // Each successful open is matched by exactly one FreeLibrary here.
    FreeLibrary(static_cast<HMODULE>(nativeHandle));
}

void* SharedLibrary::symbol(const char* name) const
{
    // Returns null when the module exports no symbol of that name.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(nativeHandle), name));
}

} // namespace quilm::host
