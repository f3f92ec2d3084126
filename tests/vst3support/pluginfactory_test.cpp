// CPluginFactory with classes of the test's own: what createInstance gives back and what it
// leaves alive, refused registrations, texts at the edge of their fields, the UTF-16 form,
// and the module-wide factory pointer.
#include "public.sdk/source/main/pluginfactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace Steinberg {
IPluginFactory* gPluginFactory = nullptr; // beside GetPluginFactory in a real module
}

using namespace Steinberg;

namespace {

// An object with one interface of its own that counts how many of it are alive.
class Probe : public IPluginBase
{
public:
    static inline int alive = 0;
    Probe() { ++alive; }
    virtual ~Probe() { --alive; }

    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginBase::iid))
        {
            addRef();
            *obj = static_cast<IPluginBase*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++count; }
    uint32 PLUGIN_API release() override
    {
        if (--count == 0)
        {
            delete this;
            return 0;
        }
        return count;
    }

private:
    uint32 count = 1;
};

void* lastContext = nullptr;
FUnknown* createProbe(void* context)
{
    lastContext = context;
    return static_cast<IPluginBase*>(new Probe);
}
FUnknown* createNothing(void*) { return nullptr; }
FUnknown* createOutOfMemory(void*) { throw std::bad_alloc(); }
FUnknown* createFailing(void*) { throw std::runtime_error("constructor failed"); }

const FUID kProbeId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kNothingId(0x11111111, 0x22222222, 0x33333333, 0x55555555);
const FUID kOutOfMemoryId(0x11111111, 0x22222222, 0x33333333, 0x66666666);
const FUID kFailingId(0x11111111, 0x22222222, 0x33333333, 0x77777777);
const FUID kUnknownId(0x11111111, 0x22222222, 0x33333333, 0x88888888);

PClassInfo2 record(const FUID& id, const char* name = "Probe")
{
    return PClassInfo2(id.toTUID(), PClassInfo::kManyInstances, "Test Class", name, 0, nullptr, nullptr, "1.0",
                       "VST 3.8.0");
}

class FactoryFixture : public ::testing::Test
{
protected:
    FactoryFixture() : factory(new CPluginFactory(PFactoryInfo("Test", "", "", PFactoryInfo::kUnicode))) {}
    ~FactoryFixture() override { factory->release(); }

    CPluginFactory* factory;
    int context = 0;
};

} // namespace

TEST_F(FactoryFixture, RegistrationNeedsARecordAndACreateFunction)
{
    const PClassInfo2 info = record(kProbeId);
    EXPECT_FALSE(factory->registerClass(nullptr, createProbe));
    EXPECT_FALSE(factory->registerClass(&info, nullptr));
    EXPECT_EQ(factory->countClasses(), 0);
    EXPECT_TRUE(factory->registerClass(&info, createProbe));
    EXPECT_EQ(factory->countClasses(), 1);
}

TEST_F(FactoryFixture, CreateInstanceGivesTheInterfaceOrNothingAndLeavesNothingBehind)
{
    const PClassInfo2 infos[] = {record(kProbeId), record(kNothingId), record(kOutOfMemoryId), record(kFailingId)};
    ASSERT_TRUE(factory->registerClass(&infos[0], createProbe, &context));
    ASSERT_TRUE(factory->registerClass(&infos[1], createNothing));
    ASSERT_TRUE(factory->registerClass(&infos[2], createOutOfMemory));
    ASSERT_TRUE(factory->registerClass(&infos[3], createFailing));

    struct Case
    {
        const char* what;
        const FUID& cid;
        const FUID& iid;
        tresult result;
    };
    const Case cases[] = {
        {"class and interface", kProbeId, IPluginBase::iid, kResultOk},
        {"interface the object lacks", kProbeId, IPluginFactory::iid, kNoInterface},
        {"create function gives null", kNothingId, FUnknown::iid, kNoInterface},
        {"no such class", kUnknownId, FUnknown::iid, kNoInterface},
        {"out of memory", kOutOfMemoryId, FUnknown::iid, kOutOfMemory},
        {"constructor throws", kFailingId, FUnknown::iid, kInternalError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        void* obj = &obj;
        EXPECT_EQ(factory->createInstance(c.cid.toTUID(), c.iid.toTUID(), &obj), c.result);
        if (c.result == kResultOk)
        {
            ASSERT_NE(obj, nullptr);
            EXPECT_EQ(lastContext, &context);
            EXPECT_EQ(Probe::alive, 1);
            EXPECT_EQ(static_cast<IPluginBase*>(obj)->release(), 0u); // the caller held the only reference
        }
        else
        {
            EXPECT_EQ(obj, nullptr);
        }
        EXPECT_EQ(Probe::alive, 0);
    }

    // Null arguments are refused before anything is created.
    void* obj = &obj;
    EXPECT_EQ(factory->createInstance(nullptr, FUnknown::iid, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    obj = &obj;
    EXPECT_EQ(factory->createInstance(kProbeId.toTUID(), nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(kProbeId.toTUID(), FUnknown::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(Probe::alive, 0);
}

// A text as long as its field is cut there without a terminating zero, in the 8-bit record
// and in its UTF-16 form, and the field after it stays as it was.
TEST_F(FactoryFixture, FullLengthTextFillsItsFieldAndNoMore)
{
    const std::string longName(PClassInfo::kNameSize + 10, 'n');
    PClassInfo2 info = record(kProbeId, longName.c_str());
    info.classFlags = 0xFFFFFFFF;
    ASSERT_TRUE(factory->registerClass(&info, createProbe));

    PClassInfo2 info2;
    ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_EQ(std::string(info2.name, PClassInfo::kNameSize), longName.substr(0, PClassInfo::kNameSize));

    PClassInfoW infoW;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
    for (int i = 0; i < PClassInfo::kNameSize; ++i)
        ASSERT_EQ(infoW.name[i], u'n') << i;
    EXPECT_EQ(infoW.classFlags, 0xFFFFFFFFu);
    EXPECT_EQ(infoW.version[0], u'1');
}

TEST_F(FactoryFixture, Utf16FormDecodesUtf8AndReplacesMalformedBytes)
{
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"Synth", u"Synth"},
        {"Qu\xC3\xADlm", u"Qu\u00EDlm"},                   // two-byte sequence
        {"\xE2\x82\xAC", u"\u20AC"},                       // three bytes
        {"\xF0\x9D\x84\x9E!", u"\U0001D11E!"},             // four bytes: a surrogate pair
        {"a\xFF" "b", u"a\uFFFD" "b"},                     // never a lead byte
        {"\xC3(", u"\uFFFD("},                             // lead without its continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate written in UTF-8
    };
    for (const Case& c : cases)
    {
        PClassInfo2 info = record(kProbeId);
        strncpy8(info.vendor, c.utf8, PClassInfo2::kVendorSize);
        ASSERT_TRUE(factory->registerClass(&info, createProbe));
    }
    for (int32 index = 0; index < factory->countClasses(); ++index)
    {
        const Case& c = cases[index];
        SCOPED_TRACE(c.utf8);
        PClassInfoW infoW;
        ASSERT_EQ(factory->getClassInfoUnicode(index, &infoW), kResultOk);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(infoW.vendor)), c.utf16);
        for (size_t i = c.utf16.size(); i < PClassInfoW::kVendorSize; ++i)
            ASSERT_EQ(infoW.vendor[i], 0) << i;
    }
}

// A text cut inside a character at the end of its field: the UTF-16 form is decoded from
// that field alone, never from the bytes that follow it in the record.
TEST_F(FactoryFixture, Utf16FormOfATextCutInsideACharacter)
{
    std::string name(PClassInfo::kNameSize - 2, 'x');
    name += "\xF0\x9D\x84\x9E"; // the field keeps the first two of its four bytes
    PClassInfo2 info = record(kProbeId, name.c_str());
    // classFlags follows the name; these bytes would complete the character if read.
    const uint8 completion[4] = {0x84, 0x9E, 0x84, 0x9E};
    std::memcpy(&info.classFlags, completion, sizeof completion);
    ASSERT_TRUE(factory->registerClass(&info, createProbe));

    PClassInfoW infoW;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(infoW.name[PClassInfo::kNameSize - 3], u'x');
    EXPECT_EQ(infoW.name[PClassInfo::kNameSize - 2], 0xFFFD);
    EXPECT_EQ(infoW.name[PClassInfo::kNameSize - 1], 0xFFFD);
}

TEST(FactoryPointer, ClearedOnlyByTheFactoryItPointsTo)
{
    auto* current = new CPluginFactory(PFactoryInfo("Test", "", "", PFactoryInfo::kUnicode));
    auto* other = new CPluginFactory(PFactoryInfo("Test", "", "", PFactoryInfo::kUnicode));
    gPluginFactory = current;
    EXPECT_EQ(other->release(), 0u);
    EXPECT_EQ(gPluginFactory, current);
    EXPECT_EQ(current->addRef(), 2u);
    EXPECT_EQ(current->release(), 1u);
    EXPECT_EQ(current->release(), 0u);
    EXPECT_EQ(gPluginFactory, nullptr);
}
