// The class factory as a host sees it: vendor information, the two class records in all
// three forms, the class identifiers, object creation and the factory's own life.
#include "loadedbundle.h"

#include "definitions.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <array>
#include <cstring>
#include <string>

using namespace Steinberg;

namespace {

// A fixed-size text field must hold `text`, then zeros up to its end.
template <typename Char, size_t N>
void expectField(const Char (&field)[N], const std::string& text, const char* what)
{
    // Leaves room for at least one terminating zero; on failure only this helper returns, and the
    // calling test goes on.
    ASSERT_LT(text.size(), N);
    // Zero-initialised, so the memcmp over the whole field also checks every byte past the text,
    // which scribble set to 0xAB beforehand.
    Char expected[N] = {};
    for (size_t i = 0; i < text.size(); ++i)
        expected[i] = static_cast<Char>(text[i]);
    EXPECT_EQ(std::memcmp(field, expected, sizeof expected), 0) << what << " is not \"" << text << "\" zero-filled";
}

// One class as the factory must describe it; registryForm is only used by the identifier test.
struct ExpectedClass
{
    // A reference to a namespace-scope FUID, which outlives the static table.
    const FUID& uid;
    const char* registryForm;
    const char* category;
    const char* name;
    uint32 classFlags;
    const char* subCategories;
};

// The order must match the factory's class indices: the processor at 0, the controller at 1.
const ExpectedClass kClasses[] = {
    {quilm::kProcessorUID, "{7A89D4E1-BD5C-48DA-AEF0-39285C71B603}", "Audio Module Class", "QUILM FENK",
     Vst::kDistributable, "Instrument|Synth"},
    {quilm::kControllerUID, "{63B85219-EA92-4C08-9B6D-0A41F7C3E562}", "Component Controller Class",
     "QUILM FENK Controller", 0, ""},
};

// Fills a record with a pattern, so that the zeros a test finds were written by the factory.
template <typename Record>
void scribble(Record& record)
{
    // The cast to void* lets memset fill class-type records without a compiler warning.
    std::memset(static_cast<void*>(&record), 0xAB, sizeof record);
}

using Bytes = std::array<uint8, 16>;

// Copies the 16 bytes into a std::array, so EXPECT_EQ compares and prints contents rather than the
// addresses a decayed TUID array would give.
Bytes bytesOf(const TUID id)
{
    Bytes bytes;
    std::memcpy(bytes.data(), id, bytes.size());
    return bytes;
}

} // namespace

using FactoryTest = LoadedBundle;

TEST_F(FactoryTest, FactoryInfoNamesTheVendor)
{
    PFactoryInfo info;
    scribble(info);
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    expectField(info.vendor, "QUILM", "vendor");
    expectField(info.email, "", "email");
    // Only checks that the URL is non-empty and that its last byte is zero, not what it says.
    EXPECT_GT(std::strlen(info.url), 0u);
    EXPECT_EQ(info.url[PFactoryInfo::kURLSize - 1], 0);
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
}

TEST_F(FactoryTest, ClassRecordsInAllThreeForms)
{
    // Both queries must succeed, since the loop reads every class through all three interfaces.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory2);
    ASSERT_TRUE(factory3);
    ASSERT_EQ(factory->countClasses(), 2);

    // Two iterations, matching the countClasses value asserted just above.
    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const ExpectedClass& expected = kClasses[index];

        PClassInfo2 info2;
        scribble(info2);
        ASSERT_EQ(factory2->getClassInfo2(index, &info2), kResultOk);
        EXPECT_EQ(bytesOf(info2.cid), bytesOf(expected.uid.toTUID()));
        EXPECT_EQ(info2.cardinality, PClassInfo::kManyInstances);
        expectField(info2.category, expected.category, "category");
        expectField(info2.name, expected.name, "name");
        EXPECT_EQ(info2.classFlags, expected.classFlags);
        expectField(info2.subCategories, expected.subCategories, "subCategories");
        expectField(info2.vendor, "", "vendor");
        expectField(info2.version, "0.1.0", "version");
        expectField(info2.sdkVersion, "VST 3.8.0", "sdkVersion");

        PClassInfo info;
        scribble(info);
        ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk);
        // The older record's identifier must equal the PClassInfo2 one, so all three forms agree
        // with one another.
        EXPECT_EQ(bytesOf(info.cid), bytesOf(info2.cid));
        EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
        expectField(info.category, expected.category, "category");
        expectField(info.name, expected.name, "name");

        PClassInfoW infoW;
        scribble(infoW);
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &infoW), kResultOk);
        EXPECT_EQ(bytesOf(infoW.cid), bytesOf(info2.cid));
        EXPECT_EQ(infoW.cardinality, PClassInfo::kManyInstances);
        expectField(infoW.category, expected.category, "category");
        // The char16 field is compared with ASCII text that expectField widens.
        expectField(infoW.name, expected.name, "UTF-16 name");
        EXPECT_EQ(infoW.classFlags, expected.classFlags);
        expectField(infoW.subCategories, expected.subCategories, "subCategories");
        expectField(infoW.vendor, "", "UTF-16 vendor");
        expectField(infoW.version, "0.1.0", "UTF-16 version");
        expectField(infoW.sdkVersion, "VST 3.8.0", "UTF-16 sdkVersion");
    }

    PClassInfo info;
    PClassInfo2 info2;
    PClassInfoW infoW;
    // -1 and 2 lie just outside the valid indices 0 and 1; these records are not scribbled because
    // only the return code is checked.
    for (int32 index : {-1, 2})
    {
        EXPECT_EQ(factory->getClassInfo(index, &info), kInvalidArgument);
        EXPECT_EQ(factory2->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(factory3->getClassInfoUnicode(index, &infoW), kInvalidArgument);
    }
}

// Hosts store the identifiers in projects and compute the same 16 bytes from them: those of
// the SDK's own layout on this platform, and the GUID text form everywhere.
TEST_F(FactoryTest, ClassIdentifiersInThePlatformLayoutAndRegistryForm)
{
#if COM_COMPATIBLE
    // Which table is expected depends on COM_COMPATIBLE; the bytes are compared exactly as
    // written.
    const Bytes processorBytes = {0xE1, 0xD4, 0x89, 0x7A, 0x5C, 0xBD, 0xDA, 0x48,
                                  0xAE, 0xF0, 0x39, 0x28, 0x5C, 0x71, 0xB6, 0x03};
    const Bytes controllerBytes = {0x19, 0x52, 0xB8, 0x63, 0x92, 0xEA, 0x08, 0x4C,
                                   0x9B, 0x6D, 0x0A, 0x41, 0xF7, 0xC3, 0xE5, 0x62};
#else
    const Bytes processorBytes = {0x7A, 0x89, 0xD4, 0xE1, 0xBD, 0x5C, 0x48, 0xDA,
                                  0xAE, 0xF0, 0x39, 0x28, 0x5C, 0x71, 0xB6, 0x03};
    const Bytes controllerBytes = {0x63, 0xB8, 0x52, 0x19, 0xEA, 0x92, 0x4C, 0x08,
                                   0x9B, 0x6D, 0x0A, 0x41, 0xF7, 0xC3, 0xE5, 0x62};
#endif
    // Indexed like kClasses: processor first, controller second.
    const Bytes* expectedBytes[] = {&processorBytes, &controllerBytes};

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(index, &info), kResultOk);
        EXPECT_EQ(bytesOf(info.cid), *expectedBytes[index]);

        // Rebuilds the 16 bytes from the FUID through the SDK macro, so the factory must hand out
        // what plug-in code gets from that macro.
        const TUID macroBytes = INLINE_UID_FROM_FUID(kClasses[index].uid);
        EXPECT_EQ(bytesOf(info.cid), bytesOf(macroBytes));

        // The registry form has 38 characters (32 hex digits, 4 dashes, 2 braces), so 40 zeroed
        // chars also leave room for its terminator.
        char8 registryForm[40] = {};
        FUID::fromTUID(info.cid).toRegistryString(registryForm);
        EXPECT_STREQ(registryForm, kClasses[index].registryForm);
    }
}

TEST_F(FactoryTest, CreatesThePairedProcessorAndController)
{
    Vst::IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(quilm::kProcessorUID.toTUID(), Vst::IComponent::iid,
                                      reinterpret_cast<void**>(&component)),
              kResultOk);
    ASSERT_NE(component, nullptr);
    TUID controllerCid {};
    EXPECT_EQ(component->getControllerClassId(controllerCid), kResultTrue);
    EXPECT_EQ(bytesOf(controllerCid), bytesOf(quilm::kControllerUID.toTUID()));
    // Returning 0 shows the factory kept no reference of its own to the component.
    EXPECT_EQ(component->release(), 0u);

    Vst::IEditController* controller = nullptr;
    // The controller is created from the identifier the processor reported, which proves the
    // pairing through the factory rather than through the constant.
    ASSERT_EQ(factory->createInstance(controllerCid, Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
              kResultOk);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->addRef(), 2u); // the host holds the only reference
    EXPECT_EQ(controller->release(), 1u);
    EXPECT_EQ(controller->release(), 0u);

    // Hosts hand over identifiers from wherever they keep them; no alignment may be assumed.
    alignas(8) char8 unaligned[1 + sizeof(TUID)];
    // Copying to offset 1 of an 8-aligned buffer gives the identifier an odd address.
    std::memcpy(unaligned + 1, quilm::kProcessorUID.toTUID(), sizeof(TUID));
    FUnknown* object = nullptr;
    // Asking only for FUnknown keeps the outcome dependent on the class identifier alone.
    ASSERT_EQ(factory->createInstance(unaligned + 1, FUnknown::iid, reinterpret_cast<void**>(&object)), kResultOk);
    EXPECT_EQ(object->release(), 0u);
}

TEST_F(FactoryTest, WrongClassOrInterfaceGivesNoObject)
{
    struct Case
    {
        const FUID& uid;
        const FUID& iid; // an interface the class does not provide
    };
    const Case cases[] = {
        {quilm::kProcessorUID, Vst::IEditController::iid},
        {quilm::kControllerUID, Vst::IAudioProcessor::iid},
    };
    for (const Case& c : cases)
    {
        // The object made for the call is destroyed again; a leak shows in the sanitizer build.
        void* obj = &obj;
        EXPECT_EQ(factory->createInstance(c.uid.toTUID(), c.iid.toTUID(), &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);

        // An identifier one byte off either class matches neither.
        for (size_t byte = 0; byte < sizeof(TUID); ++byte)
        {
            TUID wrong;
            std::memcpy(wrong, c.uid.toTUID(), sizeof(TUID));
            // Flips the lowest bit of one byte, giving sixteen near-miss identifiers per class;
            // the cast keeps the result in TUID's char type.
            wrong[byte] = static_cast<int8>(wrong[byte] ^ 0x01);
            obj = &obj;
            // FUnknown is always provided, so kNoInterface here can only come from the changed
            // class identifier.
            EXPECT_EQ(factory->createInstance(wrong, FUnknown::iid, &obj), kNoInterface) << "byte " << byte;
            EXPECT_EQ(obj, nullptr);
        }
    }
}

TEST_F(FactoryTest, AnswersItsOwnInterfacesOnly)
{
    for (const FUID* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid})
    {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(iid->toTUID(), &obj), kResultOk);
        // Both sides are cast to FUnknown*, so the pointer returned for every interface must equal
        // the factory itself.
        EXPECT_EQ(static_cast<FUnknown*>(obj), static_cast<FUnknown*>(factory.get()));
        factory->release();
    }
    // Same sentinel as above: a rejected query must clear the out pointer.
    void* obj = &obj;
    EXPECT_EQ(factory->queryInterface(Vst::IComponent::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(FactoryTest, IsSharedWhileItLivesAndBuiltAnewAfterItsLastRelease)
{
    PFactoryInfo firstInfo;
    factory->getFactoryInfo(&firstInfo);
    FUnknownPtr<IPluginFactory2> firstFactory2(factory);
    PClassInfo2 firstClasses[2];
    for (int32 i = 0; i < 2; ++i)
        firstFactory2->getClassInfo2(i, &firstClasses[i]);
    // Releases the reference taken by the query, leaving only the fixture's reference.
    firstFactory2 = nullptr;

    // While it lives, every call hands out the same factory with one more reference.
    IPluginFactory* second = bundle->getPluginFactory();
    EXPECT_EQ(second, factory.get());
    // 3 counts the fixture's reference, the one from getPluginFactory and this addRef; the two
    // releases below bring it back to 1.
    EXPECT_EQ(second->addRef(), 3u);
    second->release();
    second->release();

    // Its last release destroys it; the next call builds a new one with one reference and
    // the same information and classes in the same order.
    EXPECT_EQ(factory->addRef(), 2u);
    factory->release();
    // Drops the last reference, which destroys the factory.
    factory = nullptr;

    IPtr<IPluginFactory> renewed = bundle->factory();
    ASSERT_TRUE(renewed);
    // 2 means the IPtr holds the only reference besides this addRef, so this is a newly built
    // factory.
    EXPECT_EQ(renewed->addRef(), 2u);
    renewed->release();

    PFactoryInfo info;
    renewed->getFactoryInfo(&info);
    // Whole records are compared byte for byte, so both factories must write every byte the same
    // way.
    EXPECT_EQ(std::memcmp(&info, &firstInfo, sizeof info), 0);
    ASSERT_EQ(renewed->countClasses(), 2);
    FUnknownPtr<IPluginFactory2> renewed2(renewed);
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo2 classInfo;
        renewed2->getClassInfo2(i, &classInfo);
        // Each class record must match the first factory's at the same index, so the class order
        // is kept too.
        EXPECT_EQ(std::memcmp(&classInfo, &firstClasses[i], sizeof classInfo), 0) << "class " << i;
    }
}
