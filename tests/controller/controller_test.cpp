// The controller as a COM-style object: creation, interface answers, one reference count for
// every interface pointer, its class name, and the view names it refuses.
#include "controller.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmidilearn.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

uint32 referenceCount(FUnknown* unknown)
{
    unknown->addRef();
    return unknown->release();
}

// One interface the controller answers, and the pointer that every query for it must give.
struct Answer
{
    const char* name;
    const TUID& iid;
    FUnknown* expected;
};

std::vector<Answer> answersOf(quilm::Controller* controller)
{
    FObject* primary = controller;
    return {
        {"IMidiMapping", IMidiMapping::iid, static_cast<IMidiMapping*>(controller)},
        {"IUnitInfo", IUnitInfo::iid, static_cast<IUnitInfo*>(controller)},
        {"IEditController", IEditController::iid, static_cast<IEditController*>(controller)},
        {"IEditController2", IEditController2::iid, static_cast<IEditController2*>(controller)},
        // ComponentBase's own IPluginBase, not the one IEditController derives from.
        {"IPluginBase", IPluginBase::iid, static_cast<IPluginBase*>(static_cast<ComponentBase*>(controller))},
        {"IConnectionPoint", IConnectionPoint::iid, static_cast<IConnectionPoint*>(controller)},
        {"FUnknown", FUnknown::iid, primary},
        {"IDependent", IDependent::iid, static_cast<IDependent*>(primary)},
        {"FObject", FObject::iid, primary},
    };
}

class ControllerObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unknown = quilm::Controller::createInstance(nullptr);
        ASSERT_NE(unknown, nullptr);
        controller = dynamic_cast<quilm::Controller*>(FObject::unknownToObject(unknown));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        if (unknown != nullptr) {
            EXPECT_EQ(unknown->release(), 0u);
        }
    }

    FUnknown* unknown = nullptr; // the factory's reference
    quilm::Controller* controller = nullptr;
};

TEST_F(ControllerObject, CreateInstanceHandsOutTheEditControllerWithOneReference)
{
    EXPECT_EQ(unknown, static_cast<IEditController*>(controller));
    EXPECT_EQ(unknown->addRef(), 2u);
    EXPECT_EQ(unknown->release(), 1u);
    EXPECT_EQ(unknown->release(), 0u); // destroyed here
    unknown = nullptr;
}

TEST_F(ControllerObject, EveryInterfacePointerGivesTheSameAnswersAndSharesOneCount)
{
    const std::vector<Answer> answers = answersOf(controller);
    // Ask every identifier through every interface pointer of the object.
    for (const Answer& from : answers) {
        for (const Answer& asked : answers) {
            SCOPED_TRACE(std::string(asked.name) + " through " + from.name);
            void* obtained = nullptr;
            ASSERT_EQ(from.expected->queryInterface(asked.iid, &obtained), kResultOk);
            EXPECT_EQ(obtained, static_cast<void*>(asked.expected));
            EXPECT_EQ(referenceCount(unknown), 2u);
            EXPECT_EQ(asked.expected->release(), 1u);
        }
    }
    // addRef and release through any pointer move the same count.
    for (const Answer& through : answers) {
        SCOPED_TRACE(through.name);
        EXPECT_EQ(through.expected->addRef(), 2u);
        EXPECT_EQ(referenceCount(unknown), 2u);
        EXPECT_EQ(through.expected->release(), 1u);
    }
}

TEST_F(ControllerObject, UnansweredIdentifiersGiveNoInterfaceAndLeaveTheCount)
{
    const FUID* unanswered[] = {&IComponent::iid, &IAudioProcessor::iid, &IMidiLearn::iid,
                                &IComponentHandler::iid};
    for (const Answer& from : answersOf(controller)) {
        for (const FUID* iid : unanswered) {
            SCOPED_TRACE(from.name);
            void* obtained = &obtained; // anything but null, to see it cleared
            EXPECT_EQ(from.expected->queryInterface(*iid, &obtained), kNoInterface);
            EXPECT_EQ(obtained, nullptr);
            EXPECT_EQ(referenceCount(unknown), 1u);
        }
    }
}

TEST_F(ControllerObject, KeepsTheBaseClassNameAndIsTheEditorsDelegate)
{
    FObject* object = FObject::unknownToObject(unknown);
    EXPECT_STREQ(object->isA(), "EditControllerEx1");
    EXPECT_TRUE(object->isA("EditControllerEx1"));
    EXPECT_TRUE(object->isTypeOf("EditController"));
    // The editor is handed an EditController and looks for its delegate by a run-time type query.
    EditController* editController = controller;
    EXPECT_EQ(dynamic_cast<VSTGUI::IVST3EditorDelegate*>(editController),
              static_cast<VSTGUI::IVST3EditorDelegate*>(controller));
}

TEST_F(ControllerObject, CreateViewRefusesEveryNameButEditor)
{
    auto* editController = static_cast<IEditController*>(controller);
    for (const char* name : {static_cast<const char*>(nullptr), "", "Editor", "editor ", " editor", "editorx",
                             "edito", "EDITOR"}) {
        SCOPED_TRACE(name == nullptr ? "nullptr" : name);
        EXPECT_EQ(editController->createView(name), nullptr);
        EXPECT_EQ(referenceCount(unknown), 1u);
    }
}

} // namespace
