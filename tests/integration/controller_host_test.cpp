// The controller as a host meets it through the built bundle: created from the class that the
// processor names, handed the processor's state, and read parameter by parameter.
#include "loadedbundle.h"

#include "../controller/expectedparameters.h"
#include "definitions.h"
#include "instance.h"
#include "processorstate.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/common/memorystream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::narrow;

namespace {

// Loads the bundle through the LoadedBundle fixture, then builds one instance from its factory, so
// each test starts from a freshly created processor and controller pair.
class ControllerThroughHost : public LoadedBundle
{
protected:
    // A failed ASSERT here only leaves SetUp, but gtest then skips the test body, so the tests may
    // use instance and controller without checking them.
    void SetUp() override
    {
        LoadedBundle::SetUp();
        ASSERT_TRUE(factory);
        std::string error;
        instance = quilm::host::Instance::create(*factory, error);
        ASSERT_TRUE(instance) << error;
        // A borrowed pointer that stays valid only while instance lives, so nothing may use it
        // after TearDown.
        controller = instance->controller();
    }
    void TearDown() override
    {
        instance.reset(); // before the bundle is unloaded
        LoadedBundle::TearDown();
    }

    // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
    // on failure the zero-filled buffer narrows to an empty string.
    std::string text(ParamID id, ParamValue value)
    {
        String128 string{};
        EXPECT_EQ(controller->getParamStringByValue(id, value, string), kResultTrue);
        return narrow(string);
    }

    std::unique_ptr<quilm::host::Instance> instance;
    IEditController* controller = nullptr;
};

TEST_F(ControllerThroughHost, ListsTheFiftyFourParameters)
{
    // kMaxParameterQueues serves as the parameter count, so the index equal to it, asked for at
    // the end of this test, must be rejected with kResultFalse.
    ASSERT_EQ(controller->getParameterCount(), quilm::kMaxParameterQueues);
    for (const quilm::test::ExpectedParameter& expected : quilm::test::expectedParameters()) {
        SCOPED_TRACE("index " + std::to_string(expected.index));
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(expected.index, info), kResultTrue);
        EXPECT_EQ(info.id, expected.id);
        EXPECT_EQ(narrow(info.title), expected.title);
        EXPECT_EQ(narrow(info.units), expected.units);
        EXPECT_EQ(info.stepCount, expected.stepCount);
        // Exact equality on doubles: a default that is off in the last bit fails.
        EXPECT_EQ(info.defaultNormalizedValue, expected.defaultValue);
        EXPECT_EQ(info.flags, expected.flags);
        EXPECT_EQ(text(info.id, info.defaultNormalizedValue), expected.defaultText);
    }
    ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(quilm::kMaxParameterQueues, info), kResultFalse);
}

TEST_F(ControllerThroughHost, FollowsTheProcessorsState)
{
    // The new processor's state already reached the controller: Release holds the processor's
    // exact 0.14, not the 0.13999999999999999 its parameter declares as default.
    for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id)
        EXPECT_EQ(controller->getParamNormalized(id), quilm::kDefaultParamValues[id]) << id;

    // A project restored with other values: the processor takes them, then the controller.
    quilm::ProcessorState restored;
    // The six values fill the first six processor values; both loops below index values and shown
    // by main-parameter id, so kNumMainParameters must not exceed six.
    const double values[] = {1.0, 0.0, 0.5, 1.0, 1.0, 0.25};
    std::copy(std::begin(values), std::end(values), std::begin(restored.values));
    MemoryStream stream;
    ASSERT_EQ(quilm::writeProcessorState(&stream, restored), kResultOk);
    // The state reaches the instance as a byte copy of the stream's buffer, the way a host reads
    // it from a project.
    ASSERT_EQ(instance->setState(std::vector<char>(stream.getData(), stream.getData() + stream.getSize())),
              kResultOk);

    // Each string is the controller's text for the value at the same index in values.
    const char* shown[] = {"NOISE", "12.5%", "101.0", "1000.0", "12", "25.0"};
    for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id) {
        EXPECT_EQ(controller->getParamNormalized(id), values[id]) << id;
        EXPECT_EQ(text(id, controller->getParamNormalized(id)), shown[id]) << id;
    }
}

TEST_F(ControllerThroughHost, MapsPitchBendAndChannelModeControllers)
{
    // Queries the controller for IMidiMapping; the pointer stays empty if the interface is
    // missing.
    FUnknownPtr<IMidiMapping> mapping(controller);
    ASSERT_TRUE(mapping);
    ParamID id = 0;
    // Bus 0, channel 9: pitch bend and the two channel-mode controllers each map to their own id,
    // while the mod wheel is not mapped and gives kResultFalse.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 9, kPitchBend, id), kResultTrue);
    EXPECT_EQ(id, 109u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 9, kCtrlAllNotesOff, id), kResultTrue);
    EXPECT_EQ(id, 209u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 9, kCtrlAllSoundsOff, id), kResultTrue);
    EXPECT_EQ(id, 309u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 9, kCtrlModWheel, id), kResultFalse);
}

} // namespace
