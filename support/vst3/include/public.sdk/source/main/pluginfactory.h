// The module's class factory: the object a host gets from GetPluginFactory. It holds the
// vendor information and a table of classes, each a class record with the function that
// creates an object of that class, and answers the host's queries from those alone.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <atomic>
#include <vector>

namespace Steinberg {

// Creates one object of a registered class and returns it with one reference (its initial
// count), or null. `context` is the pointer given to CPluginFactory::registerClass.
using FactoryCreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
    // Copies `info`; the new factory holds one reference, which belongs to its creator.
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Copies the record (and a UTF-16 form of its texts) and appends the class at the next
    // index. False when `info` or `createFunc` is null or the class table cannot grow.
    bool registerClass(const PClassInfo2* info, FactoryCreateFunction createFunc, void* context = nullptr);

    // FUnknown
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    // IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;

    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;

    // IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
    struct ClassEntry
    {
        PClassInfo2 info;
        PClassInfoW infoUnicode;
        FactoryCreateFunction createFunc;
        void* context;
    };

    const ClassEntry* entryAt(int32 index) const;

    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
    IPtr<FUnknown> hostContext;
    std::atomic<int32> refCount {1};
};

// The factory currently handed out by GetPluginFactory, null while there is none. Defined
// beside GetPluginFactory; a factory clears it when it is destroyed while it is the one.
extern IPluginFactory* gPluginFactory;

} // namespace Steinberg
