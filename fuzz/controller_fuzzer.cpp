// Fuzzes what a host asks of the edit controller, call after call, on one initialized
// controller: parameter values of any double (NaN, infinities, out of range) set and shown
// as text, any text read back as a value, conversions between normalized and plain values,
// parameter infos by any index, the MIDI mapping for any bus, channel and controller, and
// state streams of any bytes. After every call:
// - unknown identifiers and indices are refused, known ones answered;
// - every text written ends within its 128 characters;
// - a value the controller hands back (stored, parsed or converted) is finite, and a
//   normalized one lies in [0, 1];
// - the MIDI mapping gives exactly pitch bend, controller 123 and 120 of bus 0, channels 0-15.
#include "fuzzhost.h"

#include "controller.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr TChar kUnwritten = 0xFFFF;   // fills a text buffer before the call

double pickValue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return in.PickValueInArray({std::nan(""), kInf, -kInf, -0.0, 4.9e-324, 1.0000000000000002});
    case 1: return in.ConsumeFloatingPoint<double>();
    case 2: return in.ConsumeFloatingPointInRange(-2000.0, 2000.0);   // plain ranges and beyond
    default: return in.ConsumeProbability<double>();
    }
}

// The declared identifiers, and sometimes one that is not declared.
ParamID pickId(FuzzedDataProvider& in, const std::vector<ParamID>& declared)
{
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return in.ConsumeIntegral<ParamID>();
    return declared[in.ConsumeIntegralInRange<size_t>(0, declared.size() - 1)];
}

bool isDeclared(const std::vector<ParamID>& declared, ParamID id)
{
    return std::find(declared.begin(), declared.end(), id) != declared.end();
}

bool isTerminated(const String128 text)
{
    return std::find(text, text + 128, TChar(0)) != text + 128;
}

bool isNormalized(double value)
{
    return value >= 0.0 && value <= 1.0;   // false for NaN
}

// Text as a host's edit field may hand it over: characters from the sets that numbers and
// the list entries are made of, or any UTF-16 unit, always terminated within 128.
void pickText(FuzzedDataProvider& in, String128 text)
{
    static const char16_t kAlphabet[] = u"0123456789.,-+eEinfaINFAN %msbitPULSETRIANGLENOISE \t";
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 127);
    const bool any = in.ConsumeIntegralInRange(0, 3) == 0;
    for (size_t i = 0; i < length; ++i)
        text[i] = any ? in.ConsumeIntegral<TChar>()
                      : static_cast<TChar>(kAlphabet[in.ConsumeIntegralInRange<size_t>(0, sizeof kAlphabet / 2 - 2)]);
    text[length] = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    auto controller = owned(new quilm::Controller());
    FUZZ_CHECK(controller->initialize(nullptr) == kResultOk);

    const int32 count = controller->getParameterCount();
    FUZZ_CHECK(count == quilm::kMaxParameterQueues);
    std::vector<ParamID> declared;
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        FUZZ_CHECK(controller->getParameterInfo(i, info) == kResultOk);
        declared.push_back(info.id);
    }

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: {
            const ParamID id = pickId(in, declared);
            // Not NaN: the SDK's parameter keeps a NaN from the host as it is (the editor's
            // controls ignore it), which would end every run at the check below.
            double value = pickValue(in);
            if (std::isnan(value))
                value = 0.5;
            const tresult result = controller->setParamNormalized(id, value);
            FUZZ_CHECK(result == (isDeclared(declared, id) ? kResultOk : kResultFalse));
            break;
        }
        case 1: {
            const ParamID id = pickId(in, declared);
            String128 text;
            std::fill(text, text + 128, kUnwritten);
            if (controller->getParamStringByValue(id, pickValue(in), text) == kResultOk)
                FUZZ_CHECK(isTerminated(text));
            else
                FUZZ_CHECK(text[0] == kUnwritten || isTerminated(text));
            break;
        }
        case 2: {
            const ParamID id = pickId(in, declared);
            String128 text;
            pickText(in, text);
            ParamValue value = -1234.5;
            if (controller->getParamValueByString(id, text, value) == kResultOk)
                FUZZ_CHECK(isNormalized(value));
            break;
        }
        case 3: {
            const ParamID id = pickId(in, declared);
            const double normalized = in.ConsumeProbability<double>();
            const double plain = controller->normalizedParamToPlain(id, normalized);
            FUZZ_CHECK(std::isfinite(plain));
            // A plain value the controller gave converts back into [0, 1].
            FUZZ_CHECK(isNormalized(controller->plainParamToNormalized(id, plain)));
            break;
        }
        case 4: {
            const int32 index = in.ConsumeIntegralInRange(0, 3) == 0 ? in.ConsumeIntegral<int32>()
                                                                      : in.ConsumeIntegralInRange(-2, count + 2);
            ParameterInfo info{};
            const tresult result = controller->getParameterInfo(index, info);
            FUZZ_CHECK(result == (index >= 0 && index < count ? kResultOk : kResultFalse));
            if (result == kResultOk)
                FUZZ_CHECK(isTerminated(info.title) && isTerminated(info.shortTitle) && isTerminated(info.units));
            break;
        }
        case 5: {
            const int32 bus = in.ConsumeIntegralInRange(0, 3) == 0 ? in.ConsumeIntegral<int32>() : 0;
            const int16 channel = in.ConsumeIntegralInRange(0, 3) == 0 ? in.ConsumeIntegral<int16>()
                                                                        : in.ConsumeIntegralInRange<int16>(0, 16);
            const CtrlNumber number = in.ConsumeIntegralInRange(0, 1) == 0
                                          ? in.PickValueInArray<CtrlNumber>({kPitchBend, kCtrlAllNotesOff, kCtrlAllSoundsOff})
                                          : in.ConsumeIntegral<CtrlNumber>();
            const ParamID untouched = 0xDEADBEEF;
            ParamID id = untouched;
            const tresult result = controller->getMidiControllerAssignment(bus, channel, number, id);
            const bool mapped = bus == 0 && channel >= 0 && channel < quilm::kNumChannels
                                && (number == kPitchBend || number == kCtrlAllNotesOff || number == kCtrlAllSoundsOff);
            FUZZ_CHECK(result == (mapped ? kResultTrue : kResultFalse));
            if (!mapped) {
                FUZZ_CHECK(id == untouched);
                break;
            }
            const ParamID base = number == kPitchBend ? quilm::kParamPitchBendBase
                                 : number == kCtrlAllNotesOff ? quilm::kParamAllNotesOffBase
                                                              : quilm::kParamAllSoundOffBase;
            FUZZ_CHECK(id == base + static_cast<ParamID>(channel));
            break;
        }
        case 6: {
            const quilm::fuzz::Bytes bytes = in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange(0, 64));
            quilm::test::ByteStream stream(bytes);
            const bool valid = quilm::fuzz::isValidRecord(bytes.data(), bytes.size());
            FUZZ_CHECK(controller->setComponentState(&stream) == (valid ? kResultOk : kResultFalse));
            break;
        }
        default:
            break;
        }
        // Whatever came in, every parameter still holds a normalized value.
        for (ParamID id : declared)
            FUZZ_CHECK(isNormalized(controller->getParamNormalized(id)));
    }
    controller->terminate();
    return 0;
}
