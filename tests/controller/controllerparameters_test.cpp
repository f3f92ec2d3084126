// The controller's parameter table as a host reads it, the MIDI controller mapping, following
// the processor's state, and the initialize/terminate life of the parameters.
#include "controller.h"
#include "definitions.h"
#include "expectedparameters.h"
#include "processorstate.h"

#include "base/source/updatehandler.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::narrow;

namespace {

// Widens byte by byte, so only ASCII text comes through unchanged; data() of the result is
// zero-terminated, as the string parsers need.
std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The bytes a processor writes for these six values.
std::vector<char> stateBytes(const double (&values)[quilm::kNumMainParameters])
{
    // The record is built by the real writer, so these tests follow its layout instead of
    // hand-made bytes; a failing write is recorded against whichever test is running.
    quilm::ProcessorState state;
    std::copy(std::begin(values), std::end(values), std::begin(state.values));
    MemoryStream stream;
    EXPECT_EQ(quilm::writeProcessorState(&stream, state), kResultOk);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

void putDouble(std::vector<char>& bytes, int valueIndex, double value)
{
    // Offset 8 skips the 4-byte magic and the 4-byte version, so value k starts at byte 8 + 8k.
    // Value 5 therefore ends at byte 56, and truncating to 55 cuts it by one byte.
    std::memcpy(bytes.data() + 8 + 8 * valueIndex, &value, sizeof value); // little-endian machine
}

// Counts what a host would see as edits; the controller must not send any while following state.
class CountingHandler : public FObject, public IComponentHandler
{
public:
    int calls = 0;
    // Each callback counts the call and succeeds; the comma operator yields kResultOk after the
    // increment.
    tresult PLUGIN_API beginEdit(ParamID) override { return ++calls, kResultOk; }
    tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return ++calls, kResultOk; }
    tresult PLUGIN_API endEdit(ParamID) override { return ++calls, kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return ++calls, kResultOk; }
    // These macros let queryInterface answer IComponentHandler and forward addRef and release to
    // FObject's count.
    OBJ_METHODS(CountingHandler, FObject)
    DEF_INTERFACES_1(IComponentHandler, FObject)
    REFCOUNT_METHODS(FObject)
};

// Counts change messages sent to a parameter's dependents (an open editor's controls).
class ChangeFollower : public FObject
{
public:
    int changes = 0;
    // Only kChanged messages are counted, so other update messages leave the count as it is.
    void PLUGIN_API update(FUnknown*, int32 message) override { changes += message == kChanged; }
};

// A controller as the factory hands it out, initialized with a host context.
class ControllerParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory's reference is kept in controller. The queried IEditController reference is
        // dropped at once, so edit is borrowed and the release in TearDown must reach zero.
        controller = quilm::Controller::createInstance(nullptr);
        ASSERT_EQ(controller->queryInterface(IEditController::iid, reinterpret_cast<void**>(&edit)), kResultOk);
        edit->release();
        ASSERT_EQ(edit->initialize(hostContext), kResultOk);
    }
    void TearDown() override
    {
        // terminate runs before the last release, and the host context is released only after the
        // controller has let go of it.
        edit->terminate();
        EXPECT_EQ(controller->release(), 0u);
        hostContext->release();
    }

    void setMainParameters(ParamValue value)
    {
        // Main parameters have ids 0 through kNumMainParameters - 1, so counting ids covers them
        // all.
        for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id)
            ASSERT_EQ(edit->setParamNormalized(id, value), kResultOk);
    }

    // new gives this object one reference, which TearDown releases.
    FObject* hostContext = new FObject; // stands in for the host's application object
    FUnknown* controller = nullptr;
    IEditController* edit = nullptr;
};

TEST_F(ControllerParameters, DeclaresTheFiftyFourParametersInOrder)
{
    // The count equals kMaxParameterQueues, which InitializeOnceUntilTerminated checks as 54.
    ASSERT_EQ(edit->getParameterCount(), quilm::kMaxParameterQueues);
    for (const quilm::test::ExpectedParameter& row : quilm::test::expectedParameters()) {
        SCOPED_TRACE("index " + std::to_string(row.index));
        ParameterInfo info{};
        ASSERT_EQ(edit->getParameterInfo(row.index, info), kResultTrue);
        EXPECT_EQ(info.id, row.id);
        EXPECT_EQ(narrow(info.title), row.title);
        EXPECT_EQ(narrow(info.shortTitle), "");
        EXPECT_EQ(narrow(info.units), row.units);
        EXPECT_EQ(info.stepCount, row.stepCount);
        EXPECT_EQ(info.defaultNormalizedValue, row.defaultValue); // bit for bit
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_EQ(info.flags, row.flags);
        // Every value starts at its default, Pulse Width's 2/3 included.
        EXPECT_EQ(edit->getParamNormalized(row.id), row.defaultValue);
        String128 text{};
        ASSERT_EQ(edit->getParamStringByValue(row.id, row.defaultValue, text), kResultTrue);
        EXPECT_EQ(narrow(text), row.defaultText);
    }
    // Release starts at a derived default that is not the double 0.14; only a loaded state sets
    // that exact value, as a later test checks.
    EXPECT_NE(edit->getParamNormalized(quilm::kParamRelease), 0.14);
}

TEST_F(ControllerParameters, IndicesOutsideTheTableAreRefused)
{
    ParameterInfo info{};
    info.id = 12345;
    // 54 is one past the last index. A refused call must leave info untouched, which the sentinel
    // id shows.
    for (int32 index : {-1, 54, 1000})
        EXPECT_EQ(edit->getParameterInfo(index, info), kResultFalse) << index;
    EXPECT_EQ(info.id, 12345u);
}

TEST_F(ControllerParameters, TextsBetweenAndAtTheEndsOfTheSteps)
{
    struct Case { ParamID id; ParamValue value; const char* text; };
    const Case cases[] = {
        // Lists show index min(n, floor((n + 1) v)); the processor rounds n v instead, so between
        // steps the two can differ by one (0.3 plays the triangle, 0.7 the triangle too).
        {quilm::kParamWaveform, 0.3, "PULSE"},
        {quilm::kParamWaveform, 1.0 / 3.0, "TRIANGLE"},
        {quilm::kParamWaveform, 0.5, "TRIANGLE"},
        {quilm::kParamWaveform, 0.7, "NOISE"},
        {quilm::kParamWaveform, 1.0, "NOISE"},
        {quilm::kParamPulseWidth, 0.0, "12.5%"},
        {quilm::kParamPulseWidth, 0.2, "12.5%"},
        {quilm::kParamPulseWidth, 0.25, "25%"},
        {quilm::kParamPulseWidth, 0.74, "50%"},
        {quilm::kParamPulseWidth, 0.75, "75%"},
        {quilm::kParamBitDepth, 0.0, "4"},
        {quilm::kParamBitDepth, 0.12, "5"},
        {quilm::kParamBitDepth, 0.9, "12"},
        {quilm::kParamBitDepth, 1.0, "12"},
        {quilm::kParamAttack, 1.0, "200.0"},
        {quilm::kParamRelease, 0.0, "10.0"},
        {quilm::kParamRelease, 1.0, "1000.0"},
        {quilm::kParamOutput, 0.5, "50.0"},
        {quilm::kParamPitchBendBase + 15, 0.25, "0.2500"},
        {quilm::kParamAllSoundOffBase + 3, 1.0, "1.0000"},
        // Outside [0, 1] a host gets the text of the nearest end, never a read outside the list.
        {quilm::kParamWaveform, -0.5, "PULSE"},
        {quilm::kParamWaveform, -1.0, "PULSE"},
        {quilm::kParamPulseWidth, 1.5, "75%"},
        {quilm::kParamAttack, -1.0, "2.0"},
    };
    // Waveform has n = 2: 0.3 gives floor(0.9) = 0, PULSE; 0.7 gives floor(2.1) = 2, NOISE. Pulse
    // Width has n = 3: 0.74 gives floor(2.96) = 2, 50%. Bit Depth has n = 8: 0.12 gives
    // floor(1.08) = 1, shown as 5.
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " at " + std::to_string(c.value));
        String128 text{};
        ASSERT_EQ(edit->getParamStringByValue(c.id, c.value, text), kResultTrue);
        EXPECT_EQ(narrow(text), c.text);
    }

    String128 text{};
    // NaN is refused, not mapped to either end of the list.
    EXPECT_EQ(edit->getParamStringByValue(quilm::kParamWaveform, std::nan(""), text), kResultFalse);
    EXPECT_EQ(edit->getParamStringByValue(6, 0.5, text), kResultFalse); // not declared
}

TEST_F(ControllerParameters, SteppedValuesMeetTheProcessorsRoundingAtEveryStep)
{
    struct Stepped { ParamID id; int32 steps; double firstPlain; };
    // Waveform runs over plain values 0..2, Pulse Width over 0..3, and Bit Depth over 4..12.
    for (const Stepped& s : {Stepped{quilm::kParamWaveform, 2, 0.0}, Stepped{quilm::kParamPulseWidth, 3, 0.0},
                             Stepped{quilm::kParamBitDepth, 8, 4.0}}) {
        for (int32 k = 0; k <= s.steps; ++k) {
            const double value = double(k) / s.steps;
            SCOPED_TRACE("id " + std::to_string(s.id) + " step " + std::to_string(k));
            // What the processor plays: round(n v), halves away from zero.
            const double played = s.firstPlain + double(std::lround(s.steps * value));
            // The comparison is exact in both directions. For Bit Depth at k = 3, v = 0.375, n v =
            // 3.0 and the played value is 7; both conversions must meet it without any rounding
            // error.
            EXPECT_EQ(edit->normalizedParamToPlain(s.id, value), played);
            EXPECT_EQ(edit->plainParamToNormalized(s.id, played), value);
        }
    }
}

TEST_F(ControllerParameters, ValuesFromText)
{
    struct Case { ParamID id; const char* text; bool accepted; ParamValue value; };
    // Attack spans 2 to 200, so 101 gives (101 - 2) / 198 = 0.5. Bit Depth spans 4 to 12, so 6
    // gives 2 / 8 = 0.25. Release spans 10 to 1000, and (148.6 - 10) / 990 lands just under the
    // double 0.14.
    const Case cases[] = {
        {quilm::kParamWaveform, "TRIANGLE", true, 0.5},
        {quilm::kParamWaveform, "NOISE", true, 1.0},
        {quilm::kParamWaveform, "triangle", false, 0.0}, // list strings match exactly
        {quilm::kParamPulseWidth, "25%", true, 1.0 / 3.0},
        {quilm::kParamPulseWidth, "75%", true, 1.0},
        {quilm::kParamPulseWidth, "30%", false, 0.0},
        {quilm::kParamAttack, "101", true, 0.5},
        {quilm::kParamAttack, "500", true, 1.0}, // clamped to the plain range
        {quilm::kParamAttack, "1", true, 0.0},
        {quilm::kParamAttack, "fast", false, 0.0},
        {quilm::kParamRelease, "148.6", true, 0.13999999999999999},
        {quilm::kParamOutput, "65", true, 0.65},
        {quilm::kParamBitDepth, "6", true, 0.25},
        {quilm::kParamBitDepth, "12", true, 1.0},
        {quilm::kParamPitchBendBase, "0.75", true, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " from \"" + c.text + "\"");
        // The u16string keeps the text alive and zero-terminated while getParamValueByString reads
        // it.
        std::u16string text = widen(c.text);
        // -1 marks an unwritten value. It is compared only for accepted text.
        ParamValue value = -1.0;
        EXPECT_EQ(edit->getParamValueByString(c.id, text.data(), value), c.accepted ? kResultTrue : kResultFalse);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(ControllerParameters, MidiControllerAssignment)
{
    IMidiMapping* mapping = nullptr;
    // The mapping is borrowed the same way as edit: its reference is dropped at once, and the
    // factory's reference keeps the object alive.
    ASSERT_EQ(controller->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
    mapping->release();

    constexpr ParamID kUntouched = 9999;
    struct Case { int32 bus; int16 channel; CtrlNumber controller; tresult result; ParamID id; };
    // An id is a base plus the channel: Pitch Bend at 100, All Notes Off at 200, All Sounds Off at
    // 300. Channel 15 of Pitch Bend therefore gives 115.
    const Case cases[] = {
        {0, 0, kPitchBend, kResultTrue, 100},
        {0, 15, kPitchBend, kResultTrue, 115},
        {0, 3, kCtrlAllNotesOff, kResultTrue, 203},
        {0, 0, kCtrlAllSoundsOff, kResultTrue, 300},
        {0, 15, kCtrlAllSoundsOff, kResultTrue, 315},
        {0, 16, kPitchBend, kResultFalse, kUntouched},
        {0, -1, kCtrlAllNotesOff, kResultFalse, kUntouched}, // read as 65535
        {1, 0, kPitchBend, kResultFalse, kUntouched},
        {-1, 0, kPitchBend, kResultFalse, kUntouched},
        {0, 0, kCtrlModWheel, kResultFalse, kUntouched},
        {0, 0, kCtrlSustainOnOff, kResultFalse, kUntouched},
        {0, 0, kCtrlResetAllCtrlers, kResultFalse, kUntouched},
        {0, 0, kCtrlLocalCtrlOnOff, kResultFalse, kUntouched},
        {0, 0, kCtrlOmniModeOff, kResultFalse, kUntouched},
        {0, 0, kAfterTouch, kResultFalse, kUntouched},
        {0, 0, -1, kResultFalse, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bus " + std::to_string(c.bus) + " channel " + std::to_string(c.channel) + " controller " +
                     std::to_string(c.controller));
        // The sentinel shows whether a refused lookup leaves the id unwritten.
        ParamID id = kUntouched;
        EXPECT_EQ(mapping->getMidiControllerAssignment(c.bus, c.channel, c.controller, id), c.result);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(ControllerParameters, FollowsTheProcessorsStateWithoutEditingAndTellsTheEditor)
{
    // new gives the handler one reference, held by the test and dropped at the end, after the
    // controller has let go of it.
    auto* handler = new CountingHandler;
    ASSERT_EQ(edit->setComponentHandler(handler), kResultTrue);
    IPtr<UpdateHandler> updates = owned(new UpdateHandler); // carries change messages to dependents
    ChangeFollower follower;
    auto* editController = dynamic_cast<EditController*>(edit);
    // Only Release is followed. The state moves it from its derived default to the exact 0.14, so
    // exactly one change message is expected.
    Parameter* release = editController->getParameterObject(quilm::kParamRelease);
    release->addDependent(&follower);
    // A hidden parameter is set first to show that loading the state does not touch it.
    ASSERT_EQ(edit->setParamNormalized(quilm::kParamPitchBendBase + 2, 0.9), kResultOk);

    // Trailing bytes are neither read nor a reason to refuse.
    std::vector<char> bytes = stateBytes(quilm::kDefaultParamValues);
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    EXPECT_EQ(edit->setComponentState(&stream), kResultOk);

    for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id)
        EXPECT_EQ(edit->getParamNormalized(id), quilm::kDefaultParamValues[id]) << id;
    // Release moved from the derived 0.13999999999999999 to the processor's exact 0.14.
    EXPECT_EQ(edit->getParamNormalized(quilm::kParamRelease), 0.14);
    EXPECT_EQ(follower.changes, 1);
    EXPECT_EQ(handler->calls, 0);
    // The hidden parameters are not in the state.
    EXPECT_EQ(edit->getParamNormalized(quilm::kParamPitchBendBase + 2), 0.9);

    int64 position = -1;
    stream.tell(&position);
    // The stream stops just after the record, kStateSize bytes in, so the four extra bytes stay
    // unread.
    EXPECT_EQ(position, quilm::kStateSize);

    // The dependent and the handler are detached before they go away: follower lives on the stack,
    // and the test holds the handler's last reference.
    release->removeDependent(&follower);
    edit->setComponentHandler(nullptr);
    handler->release();
}

TEST_F(ControllerParameters, RefusedStatesChangeNoParameter)
{
    // The values include both bounds, 0 and 1, so the good record at the end also checks that the
    // ends are accepted.
    const double good[] = {0.0, 1.0, 0.25, 0.5, 0.75, 1.0};
    auto with = [&](int index, double value) {
        std::vector<char> bytes = stateBytes(good);
        putDouble(bytes, index, value);
        return bytes;
    };
    auto truncated = [&](size_t size) {
        std::vector<char> bytes = stateBytes(good);
        bytes.resize(size);
        return bytes;
    };
    // This overwrites one 4-byte word: offset 0 is the magic and offset 4 is the version.
    auto withWord = [&](int offset, int32 word) {
        std::vector<char> bytes = stateBytes(good);
        std::memcpy(bytes.data() + offset, &word, sizeof word);
        return bytes;
    };
    struct Case { const char* name; std::vector<char> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"magic and version only", truncated(8)},
        {"last value one byte short", truncated(55)},
        {"magic in the other byte order", withWord(0, 0x45465551)},
        {"version 2", withWord(4, 2)},
        {"third value NaN", with(2, std::numeric_limits<double>::quiet_NaN())},
        {"sixth value just above 1", with(5, std::nextafter(1.0, 2.0))},
        {"first value below 0", with(0, -0.001)},
        {"fourth value infinite", with(3, std::numeric_limits<double>::infinity())},
    };

    // Every main parameter is first set to 0.125, a value no case writes, so any partial load
    // would show as a changed value.
    setMainParameters(0.125);
    // A null stream is refused just like a bad record.
    EXPECT_EQ(edit->setComponentState(nullptr), kResultFalse);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy is needed because MemoryStream takes a non-const buffer while each case is const.
        std::vector<char> bytes = c.bytes;
        MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
        EXPECT_EQ(edit->setComponentState(&stream), kResultFalse);
        for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id)
            EXPECT_EQ(edit->getParamNormalized(id), 0.125) << id;
    }

    // The same record with every value good is taken whole, the bounds 0 and 1 included.
    std::vector<char> bytes = stateBytes(good);
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    EXPECT_EQ(edit->setComponentState(&stream), kResultOk);
    for (ParamID id = 0; id < ParamID(quilm::kNumMainParameters); ++id)
        EXPECT_EQ(edit->getParamNormalized(id), good[id]) << id;
}

TEST_F(ControllerParameters, InitializeOnceUntilTerminated)
{
    IPluginBase* base = nullptr;
    ASSERT_EQ(controller->queryInterface(IPluginBase::iid, reinterpret_cast<void**>(&base)), kResultOk);
    // The IPluginBase reference is borrowed the same way as edit.
    base->release();

    // Through either interface it is the same operation, refused while initialized.
    EXPECT_EQ(base->initialize(hostContext), kResultFalse);
    EXPECT_EQ(edit->initialize(hostContext), kResultFalse);
    EXPECT_EQ(edit->getParameterCount(), 54);

    ASSERT_EQ(edit->setParamNormalized(quilm::kParamOutput, 0.1), kResultOk);
    EXPECT_EQ(base->terminate(), kResultOk);
    // terminate empties the table, so the count drops to 0 and a set is refused with kResultFalse.
    EXPECT_EQ(edit->getParameterCount(), 0);
    EXPECT_EQ(edit->setParamNormalized(quilm::kParamOutput, 0.2), kResultFalse);

    // A new life declares all 54 again, from their defaults.
    EXPECT_EQ(base->initialize(hostContext), kResultOk);
    EXPECT_EQ(edit->getParameterCount(), 54);
    // Output comes back at its default 0.65, not the 0.1 set in the earlier life.
    EXPECT_EQ(edit->getParamNormalized(quilm::kParamOutput), 0.65);
}

TEST(ControllerWithoutHostContext, AStillDeclaredSetRefusesASecondInitialize)
{
    // owned adopts the factory's reference, and FUnknownPtr holds its own reference to
    // IEditController; both are dropped when the scope ends.
    IPtr<FUnknown> controller = owned(quilm::Controller::createInstance(nullptr));
    FUnknownPtr<IEditController> edit(controller);
    // A null host context is still accepted. The declared set alone is what blocks the second
    // initialize.
    ASSERT_EQ(edit->initialize(nullptr), kResultOk);
    EXPECT_EQ(edit->initialize(nullptr), kResultFalse);
    EXPECT_EQ(edit->getParameterCount(), 54);
    edit->terminate();
}

TEST(ControllerBeforeInitialize, TakesAValidStateButHasNothingToSet)
{
    IPtr<FUnknown> controller = owned(quilm::Controller::createInstance(nullptr));
    FUnknownPtr<IEditController> edit(controller);
    std::vector<char> bytes = stateBytes(quilm::kDefaultParamValues);
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    // Before initialize there are no parameters: a valid record is still read and accepted, but
    // there is nothing to set.
    EXPECT_EQ(edit->setComponentState(&stream), kResultOk);
    EXPECT_EQ(edit->getParameterCount(), 0);
}

} // namespace
