// Text that a host hands the edit controller to turn into a parameter value: what a user
// typed into an automation lane, or whatever a faulty host passes. Found by the controller
// fuzz target: text with an unpaired UTF-16 surrogate made the conversion throw through the
// host's call (ending the host's process), and numbers outside a parameter's range came back
// as normalized values outside [0, 1] or as NaN.
#include "controller.h"
#include "definitions.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

struct TextCase
{
    ParamID id;
    const char16_t* text;
    tresult result;
    ParamValue value;   // expected when accepted
};

class ControllerText : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(controller->initialize(nullptr), kResultOk); }
    void TearDown() override { controller->terminate(); }

    IPtr<quilm::Controller> controller = owned(new quilm::Controller());
};

} // namespace

TEST_F(ControllerText, EveryTextGivesANormalizedValueOrARefusal)
{
    const ParamID bend = quilm::kParamPitchBendBase + 3;
    const TextCase cases[] = {
        // Unpaired surrogates: the SDK's conversion to UTF-8 would throw.
        {quilm::kParamAttack, u"\xD800", kResultFalse, 0.0},
        {quilm::kParamBitDepth, u"8\xDC00", kResultFalse, 0.0},
        {bend, u"0.5\xD83D", kResultFalse, 0.0},
        {quilm::kParamOutput, u"\xDE00" u"50", kResultFalse, 0.0},
        // No number at all, or none that is finite.
        {quilm::kParamRelease, u"nan", kResultFalse, 0.0},
        {bend, u"-nan", kResultFalse, 0.0},
        {quilm::kParamOutput, u"loud", kResultFalse, 0.0},
        // Numbers outside a parameter's range end at its edge.
        {quilm::kParamBitDepth, u"99", kResultOk, 1.0},
        {quilm::kParamBitDepth, u"-3", kResultOk, 0.0},
        {bend, u"5", kResultOk, 1.0},
        {bend, u"-1", kResultOk, 0.0},
        {quilm::kParamAttack, u"inf", kResultOk, 1.0},
        // Ordinary text, as the controller shows it.
        {quilm::kParamOutput, u"50", kResultOk, 0.5},
        {quilm::kParamBitDepth, u"8", kResultOk, 0.5},
        {quilm::kParamWaveform, u"NOISE", kResultOk, 1.0},
        {bend, u"0.25", kResultOk, 0.25},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", case " << (&c - cases));
        TChar text[128] = {};
        std::char_traits<char16_t>::copy(text, c.text, std::char_traits<char16_t>::length(c.text));
        ParamValue value = -7.0;
        EXPECT_EQ(controller->getParamValueByString(c.id, text, value), c.result);
        EXPECT_EQ(value, c.result == kResultOk ? c.value : -7.0);
    }
}
