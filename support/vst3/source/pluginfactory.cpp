#include "public.sdk/source/main/pluginfactory.h"

#include <cstring>
#include <new>

namespace Steinberg {

namespace {

// Identifiers from the host are compared byte by byte: they need not be aligned for the
// SDK's word compare.
bool sameId(const void* fromHost, const TUID id)
{
    return std::memcmp(fromHost, id, sizeof(TUID)) == 0;
}

// One code point from the UTF-8 text at src[0 .. length), or U+FFFD for a malformed,
// overlong, surrogate or cut-off sequence; `used` gets the number of bytes consumed (>= 1).
char32_t decodeUtf8(const unsigned char* src, int32 length, int32& used)
{
    constexpr char32_t kReplacement = 0xFFFD;
    used = 1;
    const unsigned char lead = src[0];
    if (lead < 0x80)
        return lead;

    int32 extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
    else
        return kReplacement;

    if (extra >= length)
        return kReplacement;
    for (int32 i = 1; i <= extra; ++i)
    {
        if ((src[i] & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (src[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    used = 1 + extra;
    return cp;
}

// Fills the UTF-16 field dst[0 .. dstSize) from the UTF-8 field src[0 .. srcSize) by the rule
// of the 8-bit records: the text up to its zero, then zeros to the end of the field; a text
// that does not fit is cut at the field's end (never inside a surrogate pair) and then has no
// terminating zero. The source need not be terminated: it is never read past srcSize.
void utf8FieldToUtf16(char16* dst, int32 dstSize, const char8* src, int32 srcSize)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    int32 in = 0;
    int32 out = 0;
    while (in < srcSize && bytes[in] != 0)
    {
        int32 used = 1;
        const char32_t cp = decodeUtf8(bytes + in, srcSize - in, used);
        const int32 units = cp >= 0x10000 ? 2 : 1;
        if (out + units > dstSize)
            break;
        if (units == 2)
        {
            dst[out++] = static_cast<char16>(0xD800 + ((cp - 0x10000) >> 10));
            dst[out++] = static_cast<char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
            dst[out++] = static_cast<char16>(cp);
        in += used;
    }
    while (out < dstSize)
        dst[out++] = 0;
}

PClassInfoW unicodeForm(const PClassInfo2& info)
{
    PClassInfoW wide;
    std::memcpy(wide.cid, info.cid, sizeof(TUID));
    wide.cardinality = info.cardinality;
    std::memcpy(wide.category, info.category, sizeof(wide.category));
    utf8FieldToUtf16(wide.name, PClassInfo::kNameSize, info.name, PClassInfo::kNameSize);
    wide.classFlags = info.classFlags;
    std::memcpy(wide.subCategories, info.subCategories, sizeof(wide.subCategories));
    utf8FieldToUtf16(wide.vendor, PClassInfoW::kVendorSize, info.vendor, PClassInfo2::kVendorSize);
    utf8FieldToUtf16(wide.version, PClassInfoW::kVersionSize, info.version, PClassInfo2::kVersionSize);
    utf8FieldToUtf16(wide.sdkVersion, PClassInfoW::kVersionSize, info.sdkVersion, PClassInfo2::kVersionSize);
    return wide;
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, FactoryCreateFunction createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    try
    {
        classes.push_back({*info, unicodeForm(*info), createFunc, context});
    }
    catch (const std::bad_alloc&)
    {
        return false; // the table could not grow; the factory stays as it was
    }
    return true;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= classes.size())
        return nullptr;
    return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (iid && (sameId(iid, FUnknown::iid) || sameId(iid, IPluginFactory::iid) || sameId(iid, IPluginFactory2::iid)
                || sameId(iid, IPluginFactory3::iid)))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1) + 1);
}

uint32 PLUGIN_API CPluginFactory::release()
{
    const int32 remaining = refCount.fetch_sub(1) - 1;
    if (remaining == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32>(remaining);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof(info->category));
    std::memcpy(info->name, entry->info.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    *info = entry->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const ClassEntry* entry = entryAt(index);
    if (!entry || !info)
        return kInvalidArgument;
    *info = entry->infoUnicode;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;

    for (const ClassEntry& entry : classes)
    {
        if (!sameId(cid, entry.info.cid))
            continue;

        FUnknown* object = nullptr;
        // An exception must not cross into the host, which may not be C++ at all.
        try
        {
            object = entry.createFunc(entry.context);
        }
        catch (const std::bad_alloc&)
        {
            return kOutOfMemory;
        }
        catch (...)
        {
            return kInternalError;
        }
        if (!object)
            return kNoInterface;

        // The query adds the caller's reference; dropping the create function's one then
        // leaves the caller the only holder, or destroys an object that lacks the interface.
        tresult result = object->queryInterface(iid, obj);
        if (result != kResultOk)
        {
            *obj = nullptr;
            result = kNoInterface;
        }
        object->release();
        return result;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* context)
{
    hostContext = context;
    return kResultOk;
}

} // namespace Steinberg
