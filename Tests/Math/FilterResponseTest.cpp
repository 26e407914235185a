/*
 * Checks functions that map a frequency in Hz to the gain or phase lag of a filter, along with a
 * function that maps a gain to decibels. The expected values for the filter sections come from an
 * independent path: the recursion is run on an impulse, the response is Fourier transformed, and
 * magnitude and lag are compared with Evaluate. A second group of tests covers storage: round
 * trips, clones, and what happens to a field that the stream lacks. That depends on the stream,
 * since a full one resets such a field in most cases while an incremental one leaves it as it was.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CBiquadPhaseShift.h"
#include "Pellam/Math/CCombFilterIIRGain.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"
#include "Pellam/Math/CMonoQuadGain.h"
#include "Pellam/Math/CMonoQuadPhaseShift.h"
#include "Pellam/Math/CTodBFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace FilterResponseTest
{
    using namespace Pellam::Audio::DSP::Functions;
    using MathTest::Create;
    using MathTest::kBinaryFunctionID;
    using MathTest::kFunctionID;
    using MathTest::SameDouble;
    using MemDataTest::CIncrementalView;
    using MemDataTest::Reader;
    using Pellam::Math::IFunction;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;

    constexpr double kPi = 3.141592653589793;
    // Half of this, 24000 Hz, is the top of the band, and the tests probe it closely on both
    // sides.
    constexpr double kSampleRate = 48000.0;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // ---- Reference measurements ----

    // Coefficients of one second-order section in the filters' convention: a1 and a2 are added in the recursion.
    struct SBiquad
    {
        const char* m_Name;
        // The output is b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, where 1 and 2 mark values one and
        // two samples old. BiquadStep runs exactly this.
        double m_b0, m_b1, m_b2, m_a1, m_a2;
    };

    // The cookbook designs, normalised and with the feedback signs flipped into the added convention.
    SBiquad Normalised(const char* name, double b0, double b1, double b2, double a0, double a1, double a2)
    {
        // Dividing by a0 makes the output's own factor 1, so a0 must not be zero. With a0 = 2 and
        // a1 = -1 the stored a1 is 0.5.
        return {name, b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
    }

    // The resonant low-pass of the built-in filters: Q = 10^(boost/20), magnitude Q at the cutoff.
    SBiquad ResonantLowPass(double frequency, double boostdB)
    {
        // Angle per sample: 2000 Hz at 48000 Hz gives pi/12, about 0.262.
        const double w0 = frequency * 2.0 * kPi / kSampleRate;
        const double q = std::pow(10.0, boostdB * 0.05);
        const double alpha = std::sin(w0) / (2.0 * q);
        const double g = 1.0 / (1.0 + alpha);
        const double c = std::cos(w0);
        // Already normalised through g and in the added convention, so Normalised must not be
        // applied again. The b values sum to 2g(1 - c), as does 1 - a1 - a2, which makes the gain
        // at 0 Hz exactly 1 on paper.
        return {"resonant low-pass", g * (1 - c) / 2, g * (1 - c), g * (1 - c) / 2, 2 * c * g, (alpha - 1) * g};
    }

    // The order counts, because tests pick sections by index: 0 and 1 are low-passes, 2 the
    // high-pass, 3 the peak, 4 the notch, 5 has zeros only and 6 has poles at a set radius. New
    // sections belong at the end.
    std::vector<SBiquad> Biquads()
    {
        // The angle of 3000 Hz. The high-pass below uses w / 6, which is 500 Hz.
        const double w = 2.0 * kPi * 3000.0 / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * 2.0);
        // The peak's gain at its centre is a squared: 10^(9/40) squared is 10^(9/20), about 2.82
        // or 9 dB.
        const double a = std::pow(10.0, 9.0 / 40.0);
        const double notchW = 2.0 * kPi * 6000.0 / kSampleRate;
        const double notchAlpha = std::sin(notchW) / (2.0 * 5.0);
        return {
            ResonantLowPass(2000.0, 6.0),
            ResonantLowPass(15000.0, -3.0),
            Normalised("high-pass 500 Hz", (1 + std::cos(w / 6)) / 2, -(1 + std::cos(w / 6)), (1 + std::cos(w / 6)) / 2,
                       1 + std::sin(w / 6) / 1.4, -2 * std::cos(w / 6), 1 - std::sin(w / 6) / 1.4),
            Normalised("peak +9 dB at 3 kHz", 1 + alpha * a, -2 * std::cos(w), 1 - alpha * a, 1 + alpha / a,
                       -2 * std::cos(w), 1 - alpha / a),
            Normalised("notch at 6 kHz", 1, -2 * std::cos(notchW), 1, 1 + notchAlpha, -2 * std::cos(notchW),
                       1 - notchAlpha),
            {"zeros only", 0.3, -0.2, 0.5, 0.0, 0.0},
            {"poles at radius 0.9", 0.2, 0.1, -0.05, 1.8 * std::cos(0.7), -0.81},
        };
    }

    // The first samples of a recursion's impulse response; the filters used decay far below rounding before the
    // end.
    std::vector<double> ImpulseResponse(const std::function<double(double)>& step)
    {
        // The length is a trade between cost and a negligible cut-off tail. The second-order test
        // asserts that the last sample is below 1e-15.
        std::vector<double> response(16384);
        // The step carries the filter's memory from call to call, so it must be fresh when passed
        // in and the samples must be taken in order.
        for (std::size_t n = 0; n < response.size(); ++n)
            response[n] = step(n == 0 ? 1.0 : 0.0);
        return response;
    }

    std::function<double(double)> BiquadStep(const SBiquad& f)
    {
        // The section is captured by value and may go out of scope before the step does. Each call
        // of BiquadStep returns a filter at rest, and mutable lets the four delayed values change
        // between samples.
        return [f, x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0](double x) mutable {
            const double y = f.m_b0 * x + f.m_b1 * x1 + f.m_b2 * x2 + f.m_a1 * y1 + f.m_a2 * y2;
            // The older value moves first. Setting x1 before x2 would put the newest sample in
            // both places, and the same holds for y1 and y2.
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        };
    }

    // The discrete-time Fourier transform of a response at a frequency in Hz.
    std::complex<double> Transform(const std::vector<double>& response, double frequency)
    {
        // Angle per sample at this frequency. At 24000 Hz it is pi, so the samples are summed with
        // alternating signs.
        const double w = 2.0 * kPi * frequency / kSampleRate;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < response.size(); ++n)
            sum += response[n] * std::polar(1.0, -w * static_cast<double>(n));
        return sum;
    }

    // The phase lag of a transform value in turns.
    double LagOf(std::complex<double> value)
    {
        // The argument is negated so that a delay counts as positive. One sample of delay at 12000
        // Hz has the argument -pi/2 and gives 0.25. The result lies between -0.5 and 0.5.
        return -std::arg(value) / (2.0 * kPi);
    }

    // Phases are equal modulo one turn.
    void ExpectSameTurn(double actual, double expected, double tolerance)
    {
        const double difference = actual - expected;
        // Removes the nearest whole number of turns. For -0.75 against 0.25 the difference is -1,
        // round gives -1, and 0 remains.
        EXPECT_NEAR(difference - std::round(difference), 0.0, tolerance) << actual << " vs " << expected;
    }

    const std::vector<double>& TestFrequencies()
    {
        // Covers both ends of the band and the corner frequencies of the designs, such as 6000 Hz,
        // where the notch cancels the signal. Nothing lies above 24000 Hz, since the functions do
        // not follow the transform there. Being static, the list is built once and the returned
        // reference stays valid.
        static const std::vector<double> frequencies = {0.0,    20.0,    440.0,   1000.0,  2000.0,  3000.0, 4321.5,
                                                        6000.0, 10000.0, 15000.0, 20000.0, 23999.0, 24000.0};
        return frequencies;
    }

    CBiquadGain Gain(const SBiquad& f)
    {
        CBiquadGain gain;
        gain.m_b0 = f.m_b0;
        gain.m_b1 = f.m_b1;
        gain.m_b2 = f.m_b2;
        gain.m_a1 = f.m_a1;
        gain.m_a2 = f.m_a2;
        // The function holds the reciprocal of the rate, so a rate that is not set appears as 0
        // and not as a division by zero.
        gain.m_InvSampleRate = 1.0 / kSampleRate;
        return gain;
    }

    // Takes the same coefficients as Gain, so that one section can be checked for magnitude and
    // lag against a single measurement.
    CBiquadPhaseShift Phase(const SBiquad& f)
    {
        CBiquadPhaseShift phase;
        phase.m_b0 = f.m_b0;
        phase.m_b1 = f.m_b1;
        phase.m_b2 = f.m_b2;
        phase.m_a1 = f.m_a1;
        phase.m_a2 = f.m_a2;
        phase.m_InvSampleRate = 1.0 / kSampleRate;
        return phase;
    }

    // T appears only in the return type, so the caller has to name it. It works for the gain and
    // the phase class because both have the same four fields.
    template <class T> T MonoQuad(double b0, double b1, double a1)
    {
        T response;
        response.m_b0 = b0;
        response.m_b1 = b1;
        response.m_a1 = a1;
        response.m_InvSampleRate = 1.0 / kSampleRate;
        return response;
    }

    std::string Written(const ISerialize& object)
    {
        // Two objects with equal text here have stored the same content, which lets
        // ExpectSameFunction compare objects without access to their fields.
        CMemDataObject stored;
        object.SerializeTo(stored);
        return MemDataTest::ContentOf(stored);
    }

    // ---- Every class ----

    struct SClassCase
    {
        const char* m_ClassID;
        const char* m_TypeName;
        const Pellam::Runtime::IRTTypeInfo& m_Record;
        // What the factory default gives at 1 kHz.
        double m_DefaultAt1k;
    };

    TEST(FilterResponseClasses, AreCreatedByClassIDAsFunctionsWithTheirDefaults)
    {
        // The defaults differ by class: the second-order sections start as the identity with gain
        // 1 and lag 0, while the first-order gain starts at 0.
        const SClassCase cases[] = {
            {"{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}", "CBiquadGain", TTypeInfo<CBiquadGain>::GetInstance(), 1.0},
            {"{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}", "CBiquadPhaseShift", TTypeInfo<CBiquadPhaseShift>::GetInstance(),
             0.0},
            {"{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}", "CMonoQuadGain", TTypeInfo<CMonoQuadGain>::GetInstance(), 0.0},
            {"{48B0C70A-D795-4688-B588-A030C7283963}", "CMonoQuadPhaseShift",
             TTypeInfo<CMonoQuadPhaseShift>::GetInstance(), 0.0},
            {"{84679B10-8113-4A83-A01B-EB03E119620A}", "CCombFilterIIRGain",
             TTypeInfo<CCombFilterIIRGain>::GetInstance(), 1.0},
            {"{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}", "CFilterCascadeGainResponse",
             TTypeInfo<CFilterCascadeGainResponse>::GetInstance(), 1.0},
            // The decibel scale's x is a gain: 1000 is 60 dB.
            {"{999F366A-274C-4bd8-9E5A-B14A2865C500}", "CTodBFunction", TTypeInfo<CTodBFunction>::GetInstance(), 60.0},
        };
        for (const SClassCase& c : cases)
        {
            SCOPED_TRACE(c.m_TypeName);
            EXPECT_STREQ(c.m_Record.GetName(), c.m_TypeName);
            EXPECT_STREQ(c.m_Record.GetTypeID(), c.m_ClassID);
            const auto function = Create<IFunction>(c.m_ClassID, kFunctionID);
            // A fatal check, since the lines below dereference the object.
            ASSERT_NE(function, nullptr);
            // The instance's GetTypeName returns the class ID, unlike GetName of the type record
            // above, which returns the readable name. The round-trip test relies on this to create
            // an object from it.
            EXPECT_STREQ(function->GetTypeName(), c.m_ClassID);
            EXPECT_NEAR(function->Evaluate(1000.0), c.m_DefaultAt1k, 1e-12);
            // Creation must fail for an interface the class does not offer. The class's own ID
            // does not count as an interface either.
            EXPECT_EQ(Create<IFunction>(c.m_ClassID, kBinaryFunctionID), nullptr);
            EXPECT_EQ(Create<IFunction>(c.m_ClassID, c.m_ClassID), nullptr);
        }
    }

    // One object of each class with values that differ from the defaults, so that a field lost in
    // storage or cloning shows up as a different function.
    std::vector<std::unique_ptr<IFunction>> ConfiguredResponses()
    {
        const std::vector<SBiquad> biquads = Biquads();
        std::vector<std::unique_ptr<IFunction>> functions;
        functions.push_back(std::make_unique<CBiquadGain>(Gain(biquads[3])));
        functions.push_back(std::make_unique<CBiquadPhaseShift>(Phase(biquads[0])));
        functions.push_back(std::make_unique<CMonoQuadGain>(MonoQuad<CMonoQuadGain>(0.3, -0.7, -0.6)));
        functions.push_back(std::make_unique<CMonoQuadPhaseShift>(MonoQuad<CMonoQuadPhaseShift>(1.2, -0.9, 0.7)));
        auto comb = std::make_unique<CCombFilterIIRGain>();
        comb->m_Dry = 0.8;
        comb->m_Wet = -0.5;
        comb->m_Feedback = 0.25;
        // A delay of 7.5 samples, so a fraction must survive storage too.
        comb->m_Delay = 7.5;
        comb->m_InvSampleRate = 1.0 / kSampleRate;
        functions.push_back(std::move(comb));
        auto cascade = std::make_unique<CFilterCascadeGainResponse>();
        // The sections must exist before they are indexed below.
        cascade->m_Biquads.SetCount(3, true);
        for (int i = 0; i < 3; ++i)
            cascade->m_Biquads[i] = Gain(biquads[static_cast<std::size_t>(i) * 2]);
        cascade->m_UseOddStage = true;
        cascade->m_OddFilter = MonoQuad<CMonoQuadGain>(0.5, 0.5, 0.2);
        functions.push_back(std::move(cascade));
        auto dB = std::make_unique<CTodBFunction>();
        // Both limits differ from the defaults of -200 and 200.
        dB->m_MindB = -90.0;
        dB->m_MaxdB = 12.0;
        functions.push_back(std::move(dB));
        return functions;
    }

    // A grid of frequencies with signs, the edges of the band, beyond it, and the shared grid's small values.
    std::vector<double> FrequencyGrid()
    {
        std::vector<double> points = MathTest::Grid();
        // Steps of 250 are exact in a double, so the loop hits 24000 and 30000 exactly.
        for (double f = 0.0; f <= 30000.0; f += 250.0)
            points.push_back(f);
        points.insert(points.end(), {-1000.0, 23999.0, 24000.0, 24001.0, 1e9, kNaN});
        return points;
    }

    void ExpectSameFunction(const IFunction& actual, const IFunction& expected)
    {
        // Three checks in turn: the same class, the same stored content, and the same value at
        // each grid point. The stored text also catches fields that happen not to affect the
        // sampled values.
        EXPECT_STREQ(actual.GetTypeName(), expected.GetTypeName());
        EXPECT_EQ(Written(actual), Written(expected));
        for (const double x : FrequencyGrid())
            EXPECT_TRUE(SameDouble(actual.Evaluate(x), expected.Evaluate(x))) << "at x = " << x;
    }

    TEST(FilterResponseClasses, RoundTripsAndClonesAreTheSameFunction)
    {
        for (const auto& function : ConfiguredResponses())
        {
            SCOPED_TRACE(function->GetTypeName());
            const auto stored = MathTest::Store<IFunction>(function.get());
            // The stream is complete, so both modes must succeed and give the same object.
            for (const bool incremental : {false, true})
            {
                bool result = false;
                const auto read = MathTest::Load<IFunction>(*stored, incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(read, nullptr);
                ExpectSameFunction(*read, *function);
            }
            // Clone returns a raw pointer that the caller owns, and the unique_ptr takes it over.
            const std::unique_ptr<IFunction> clone(function->Clone());
            ExpectSameFunction(*clone, *function);

            // Reading the own attributes into a factory default replaces every field.
            CMemDataObject own;
            EXPECT_TRUE(function->SerializeTo(own));
            // Starts from defaults, so a field that is not read keeps a wrong value and the
            // comparison fails.
            const auto fresh = Create<IFunction>(function->GetTypeName(), kFunctionID);
            ASSERT_NE(fresh, nullptr);
            EXPECT_TRUE(fresh->DeSerializeFrom(own));
            ExpectSameFunction(*fresh, *function);
        }
    }

    // ---- Second-order sections ----

    TEST(BiquadResponse, MatchesTheTransformOfTheImpulseResponse)
    {
        for (const SBiquad& f : Biquads())
        {
            SCOPED_TRACE(f.m_Name);
            const std::vector<double> response = ImpulseResponse(BiquadStep(f));
            // Guards the reference itself: if the response had not died out, the transform would
            // miss its tail and the comparison would mean little.
            ASSERT_LT(std::abs(response.back()), 1e-15);
            const CBiquadGain gain = Gain(f);
            const CBiquadPhaseShift phase = Phase(f);
            for (const double frequency : TestFrequencies())
            {
                SCOPED_TRACE(frequency);
                const std::complex<double> measured = Transform(response, frequency);
                // The tolerance is absolute near zero and grows with the gain, so it suits both a
                // notch and a resonant peak.
                EXPECT_NEAR(gain.Evaluate(frequency), std::abs(measured), 1e-9 * (1.0 + std::abs(measured)));
                const double lag = phase.Evaluate(frequency);
                // The lag may use either of two values one turn apart, but it must stay within one
                // turn of zero. The comparison below ignores whole turns and could not see a
                // breach.
                EXPECT_GT(lag, -1.0);
                EXPECT_LT(lag, 1.0);
                // Where the section cancels the signal, the phase is not defined.
                if (std::abs(measured) > 1e-4)
                    ExpectSameTurn(lag, LagOf(measured), 1e-9);
            }
        }
    }

    TEST(BiquadResponse, ResonantLowPassLagsAQuarterTurnAtItsCutoff)
    {
        // These compare the raw value, not the value modulo one turn. Here -0.75 and 0.25 are the
        // same phase, and the test fixes which of the two is returned at each cutoff.
        EXPECT_NEAR(Phase(ResonantLowPass(2000.0, 6.0)).Evaluate(2000.0), -0.75, 1e-12);
        EXPECT_NEAR(Phase(ResonantLowPass(15000.0, 6.0)).Evaluate(15000.0), 0.25, 1e-12);
        // The gain at the cutoff equals Q: 6 dB gives 10^(6 * 0.05) = 10^0.3, about 1.995.
        EXPECT_NEAR(Gain(ResonantLowPass(2000.0, 6.0)).Evaluate(2000.0), std::pow(10.0, 0.3), 1e-12);
        EXPECT_NEAR(Gain(ResonantLowPass(2000.0, 6.0)).Evaluate(0.0), 1.0, 1e-12);
        // At half the rate the input alternates in sign, and b0 - b1 + b2 is zero for this design.
        EXPECT_NEAR(Gain(ResonantLowPass(2000.0, 6.0)).Evaluate(24000.0), 0.0, 1e-12);
    }

    TEST(BiquadResponse, DefaultIsTheIdentitySection)
    {
        const CBiquadGain gain;
        const CBiquadPhaseShift phase;
        for (const double x : FrequencyGrid())
        {
            // NaN is left out because this test only states the result for real frequencies. The
            // rest of the grid, with negative values and 1e9, must give exact results.
            if (std::isnan(x))
                continue;
            EXPECT_EQ(gain.Evaluate(x), 1.0) << x;
            EXPECT_EQ(phase.Evaluate(x), 0.0) << x;
        }
    }

    TEST(BiquadResponse, FrequenciesAboveHalfTheRateAndAnUnsetRate)
    {
        const SBiquad f = Biquads()[3];
        CBiquadGain gain = Gain(f);
        CBiquadPhaseShift phase = Phase(f);
        for (const double above : {24000.001, 30000.0, 1e12})
        {
            // Above half the rate the two classes part ways: the gain holds its value from 24000
            // Hz, while the lag drops to 0.
            EXPECT_EQ(gain.Evaluate(above), gain.Evaluate(24000.0)) << above;
            EXPECT_EQ(phase.Evaluate(above), 0.0) << above;
        }

        // With a reciprocal of 0 each finite frequency becomes the angle 0, so the functions
        // answer as they do at 0 Hz, even for 1e9.
        gain.m_InvSampleRate = 0.0;
        phase.m_InvSampleRate = 0.0;
        // At 0 Hz the delayed samples equal the current ones, which leaves the sum of the b values
        // over 1 - a1 - a2. The minus signs follow from the added feedback convention.
        const double dc = (f.m_b0 + f.m_b1 + f.m_b2) / (1.0 - f.m_a1 - f.m_a2);
        for (const double x : {0.0, 1000.0, 1e9})
        {
            EXPECT_NEAR(gain.Evaluate(x), std::abs(dc), 1e-12);
            EXPECT_EQ(phase.Evaluate(x), Phase(f).Evaluate(0.0));
        }
    }

    TEST(BiquadResponse, StoresTheSameAttributesForGainAndPhase)
    {
        const SBiquad f = Biquads()[4];
        const CBiquadGain gain = Gain(f);
        CMemDataObject stored;
        EXPECT_TRUE(gain.SerializeTo(stored));
        // Equal content means that a gain's data can be read into a phase object, as the next test
        // does.
        EXPECT_EQ(MemDataTest::ContentOf(stored), Written(Phase(f)));
        const std::pair<const char*, double> fields[] = {
            {"inputCoeff0", f.m_b0},  {"inputCoeff1", f.m_b1},  {"inputCoeff2", f.m_b2},
            {"outputCoeff1", f.m_a1}, {"outputCoeff2", f.m_a2}, {"invSampleRate", 1.0 / kSampleRate},
        };
        for (const auto& [name, value] : fields)
        {
            double read = 0.0;
            EXPECT_TRUE(stored.ReadDouble(name, read)) << name;
            // Exact comparison: storing must not round the value.
            EXPECT_EQ(read, value) << name;
        }
    }

    TEST(BiquadResponse, MissingFieldResetsOnAFullStreamAndStaysOnAnIncrementalOne)
    {
        const SBiquad f = Biquads()[6];
        CMemDataObject stored;
        Gain(f).SerializeTo(stored);
        // One attribute is missing and another is changed, so the test can tell a field that was
        // reset or kept from one that was read.
        stored.RemoveAttribute("outputCoeff2");
        stored.WriteDouble("inputCoeff0", 0.75);

        CBiquadGain full = Gain(f);
        // A missing field makes the full read report false, yet the fields that are present are
        // still taken over: m_b0 becomes 0.75.
        EXPECT_FALSE(full.DeSerializeFrom(stored));
        EXPECT_EQ(full.m_a2, 0.0);
        EXPECT_EQ(full.m_b0, 0.75);

        CBiquadPhaseShift incremental = Phase(f);
        // The incremental read counts a missing field as unchanged and reports success, so m_a2
        // keeps -0.81.
        EXPECT_TRUE(incremental.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(incremental.m_a2, f.m_a2);
        EXPECT_EQ(incremental.m_b0, 0.75);

        // A full stream without any field leaves the identity section.
        CBiquadGain empty = Gain(f);
        // The leading coefficient falls back to 1 here and not to 0, otherwise the gain could not
        // be 1.
        EXPECT_FALSE(empty.DeSerializeFrom(CMemDataObject()));
        for (const double x : {0.0, 5000.0, 24000.0})
            EXPECT_EQ(empty.Evaluate(x), 1.0);
    }

    // ---- First-order sections ----

    TEST(MonoQuadResponse, MatchesTheTransformOfTheImpulseResponse)
    {
        // Each row is b0, b1, a1: a pole alone, the average of two samples, and two mixed sections
        // with feedback of either sign.
        const double sections[][3] = {{1.0, 0.0, 0.5}, {0.5, 0.5, 0.0}, {0.3, -0.7, -0.6}, {1.2, -0.9, 0.7}};
        for (const auto& s : sections)
        {
            SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1] << ", " << s[2]);
            const std::vector<double> response =
                ImpulseResponse([b0 = s[0], b1 = s[1], a1 = s[2], x1 = 0.0, y1 = 0.0](double x) mutable {
                    const double y = b0 * x + b1 * x1 + a1 * y1;
                    x1 = x;
                    y1 = y;
                    return y;
                });
            const auto gain = MonoQuad<CMonoQuadGain>(s[0], s[1], s[2]);
            const auto phase = MonoQuad<CMonoQuadPhaseShift>(s[0], s[1], s[2]);
            for (const double frequency : TestFrequencies())
            {
                SCOPED_TRACE(frequency);
                const std::complex<double> measured = Transform(response, frequency);
                EXPECT_NEAR(gain.Evaluate(frequency), std::abs(measured), 1e-9 * (1.0 + std::abs(measured)));
                // The average of two samples cancels at 24000 Hz, where a phase would be rounding
                // noise.
                if (std::abs(measured) > 1e-4)
                    ExpectSameTurn(phase.Evaluate(frequency), LagOf(measured), 1e-9);
            }
        }
    }

    TEST(MonoQuadResponse, EdgeValues)
    {
        for (const double x : FrequencyGrid())
        {
            if (std::isnan(x))
                continue;
            EXPECT_EQ(MonoQuad<CMonoQuadGain>(1.0, 0.0, 0.0).Evaluate(x), 1.0) << x;
            // A constant factor of 2 changes the level but not the phase, so the lag is exactly 0.
            EXPECT_EQ(MonoQuad<CMonoQuadPhaseShift>(2.0, 0.0, 0.0).Evaluate(x), 0.0) << x;
        }
        // At 24000 Hz neighbouring samples have opposite signs and the average cancels. Higher
        // frequencies keep that value.
        const auto average = MonoQuad<CMonoQuadGain>(0.5, 0.5, 0.0);
        EXPECT_EQ(average.Evaluate(0.0), 1.0);
        for (const double x : {24000.0, 24001.0, 1e9})
            EXPECT_NEAR(average.Evaluate(x), 0.0, 1e-15) << x;

        const auto delay = MonoQuad<CMonoQuadPhaseShift>(0.0, 1.0, 0.0);
        // 12000 Hz has four samples per turn, so a delay of one sample is a quarter turn.
        EXPECT_NEAR(delay.Evaluate(12000.0), 0.25, 1e-15);
        const auto pole = MonoQuad<CMonoQuadPhaseShift>(1.0, 0.0, 0.5);
        // At 12000 Hz the denominator is 1 + 0.5i, which gives a lag of atan(0.5) / 2 pi, about
        // 0.0738 turns. The function returns the same phase one turn lower, 0.0738 - 1 = -0.9262,
        // and the test fixes that choice.
        EXPECT_NEAR(pole.Evaluate(12000.0), -(1.0 - std::atan(0.5) / (2.0 * kPi)), 1e-12);
        EXPECT_NEAR(pole.Evaluate(12000.0), -0.92621, 1e-5);
        for (const double x : {24000.5, 1e9})
        {
            EXPECT_EQ(delay.Evaluate(x), 0.0);
            EXPECT_EQ(pole.Evaluate(x), 0.0);
        }
    }

    TEST(MonoQuadResponse, MissingFieldGivesZeroOnAFullStreamAndStaysOnAnIncrementalOne)
    {
        CMemDataObject stored;
        MonoQuad<CMonoQuadGain>(0.3, -0.7, -0.6).SerializeTo(stored);
        for (const char* name : {"inputCoeff0", "inputCoeff1", "outputCoeff1", "invSampleRate"})
            EXPECT_TRUE(stored.HasAttribute(name)) << name;
        // A first-order section has no second delayed input and must not write one. The names it
        // does write match those of the second-order sections.
        EXPECT_FALSE(stored.HasAttribute("inputCoeff2"));
        stored.RemoveAttribute("inputCoeff1");

        auto full = MonoQuad<CMonoQuadGain>(1.0, 2.0, 0.1);
        EXPECT_FALSE(full.DeSerializeFrom(stored));
        // The missing field becomes 0 and loses its former 2.0, while a1 is read as usual.
        EXPECT_EQ(full.m_b1, 0.0);
        EXPECT_EQ(full.m_a1, -0.6);

        // A phase object reads what a gain object wrote, since both use the same names.
        auto incremental = MonoQuad<CMonoQuadPhaseShift>(1.0, 2.0, 0.1);
        EXPECT_TRUE(incremental.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(incremental.m_b1, 2.0);
        EXPECT_EQ(incremental.m_b0, 0.3);
    }

    // ---- Comb ----

    TEST(CombFilterIIRGain, MatchesTheTransformOfDryAndDelayedWet)
    {
        for (const double feedback : {0.0, 0.9})
        {
            CCombFilterIIRGain comb;
            comb.m_Dry = 0.8;
            comb.m_Wet = -0.5;
            comb.m_Delay = 7.0;
            comb.m_Feedback = feedback;
            comb.m_InvSampleRate = 1.0 / kSampleRate;
            // The reference is two taps: the dry signal at sample 0 and the wet signal 7 samples
            // later. It has no feedback term, so Evaluate must give the same gain for feedback 0
            // and 0.9.
            std::vector<double> response(8, 0.0);
            response[0] = 0.8;
            response[7] = -0.5;
            for (const double frequency : TestFrequencies())
                EXPECT_NEAR(comb.Evaluate(frequency), std::abs(Transform(response, frequency)), 1e-12) << frequency;
        }
    }

    TEST(CombFilterIIRGain, PeaksAndNotchesOfAnEqualMix)
    {
        for (const double feedback : {0.0, 0.5, -0.99})
        {
            CCombFilterIIRGain comb;
            comb.m_Wet = 1.0;
            // 48 samples are 1 ms. At 1000 Hz the delayed signal is a whole turn late and adds up
            // to 2, at 500 Hz it is half a turn late and cancels. The dry level is left at its
            // default of 1.
            comb.m_Delay = 48.0;
            comb.m_Feedback = feedback;
            comb.m_InvSampleRate = 1.0 / kSampleRate;
            EXPECT_NEAR(comb.Evaluate(0.0), 2.0, 1e-12);
            EXPECT_NEAR(comb.Evaluate(1000.0), 2.0, 1e-12);
            // The tolerance is wider at the notch because an error of 1e-16 under a square root
            // becomes 1e-8.
            EXPECT_NEAR(comb.Evaluate(500.0), 0.0, 1e-7);
        }
    }

    TEST(CombFilterIIRGain, ReadsAllFiveFieldsOrReportsFalse)
    {
        CCombFilterIIRGain source;
        source.m_Dry = 0.5;
        source.m_Wet = 0.25;
        source.m_Feedback = 0.7;
        source.m_Delay = 12.5;
        source.m_InvSampleRate = 1.0 / 44100.0;
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        stored.RemoveAttribute("feedback");
        stored.RemoveAttribute("dry");

        CCombFilterIIRGain incremental;
        incremental.m_Dry = 3.0;
        incremental.m_Feedback = -0.3;
        // Unlike the sections above, the comb reports false for missing fields even on an
        // incremental stream. The fields still keep their values, and the ones present, such as
        // the delay, are read.
        EXPECT_FALSE(incremental.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(incremental.m_Feedback, -0.3);
        EXPECT_EQ(incremental.m_Dry, 3.0);
        EXPECT_EQ(incremental.m_Delay, 12.5);

        // Copies the object with its unusual values 3.0 and -0.3, so that the resets on the full
        // stream become visible.
        CCombFilterIIRGain full = incremental;
        EXPECT_FALSE(full.DeSerializeFrom(stored));
        EXPECT_EQ(full.m_Feedback, 0.0);
        // The dry level resets to 1 and the feedback to 0, so the fallback is not the same for
        // each field.
        EXPECT_EQ(full.m_Dry, 1.0);
        EXPECT_EQ(full.m_Wet, 0.25);
    }

    // ---- Cascade ----

    TEST(FilterCascadeGainResponse, EqualsTheTransformOfTheCascadedImpulseResponse)
    {
        const std::vector<SBiquad> biquads = Biquads();
        const std::vector<SBiquad> stages = {biquads[0], biquads[3], biquads[6]};
        CFilterCascadeGainResponse cascade;
        cascade.m_Biquads.SetCount(static_cast<int>(stages.size()), true);
        for (std::size_t i = 0; i < stages.size(); ++i)
            cascade.m_Biquads[static_cast<int>(i)] = Gain(stages[i]);
        // Set before the loop, so the round without the odd stage also shows that a configured but
        // disabled filter has no effect.
        cascade.m_OddFilter = MonoQuad<CMonoQuadGain>(0.6, 0.2, 0.3);
        for (const bool odd : {false, true})
        {
            SCOPED_TRACE(odd);
            cascade.m_UseOddStage = odd;
            // Built anew in each round, because the steps keep their state and a used chain would
            // not start at rest.
            std::vector<std::function<double(double)>> chain;
            for (const SBiquad& stage : stages)
                chain.push_back(BiquadStep(stage));
            if (odd)
                chain.push_back([x1 = 0.0, y1 = 0.0](double x) mutable {
                    // These factors repeat the values of m_OddFilter above and must change
                    // together with them.
                    const double y = 0.6 * x + 0.2 * x1 + 0.3 * y1;
                    x1 = x;
                    y1 = y;
                    return y;
                });
            const std::vector<double> response = ImpulseResponse([&chain](double x) {
                // The steps must be taken by reference. A copy would update its own delayed values
                // and leave those in the chain at zero.
                for (auto& step : chain)
                    x = step(x);
                return x;
            });
            for (const double frequency : TestFrequencies())
            {
                const double measured = std::abs(Transform(response, frequency));
                EXPECT_NEAR(cascade.Evaluate(frequency), measured, 1e-9 * (1.0 + measured)) << frequency;
            }
        }
    }

    TEST(FilterCascadeGainResponse, EmptyCascadeAndDefaultOddStage)
    {
        CFilterCascadeGainResponse cascade;
        EXPECT_EQ(cascade.m_Biquads.GetCount(), 0);
        // With no section the product of gains is empty and stays 1.
        EXPECT_EQ(cascade.Evaluate(1000.0), 1.0);
        cascade.m_UseOddStage = true;
        // The default first-order section has gain 0, so enabling the odd stage without setting it
        // silences the whole cascade.
        EXPECT_EQ(cascade.Evaluate(1000.0), 0.0);
        // New sections are identity sections.
        cascade.m_UseOddStage = false;
        cascade.m_Biquads.SetCount(2, true);
        EXPECT_EQ(cascade.Evaluate(1000.0), 1.0);
    }

    // Serves both as a source to store and as a filled target, where leftovers from before a read
    // would show.
    CFilterCascadeGainResponse ThreeSectionCascade()
    {
        const std::vector<SBiquad> biquads = Biquads();
        CFilterCascadeGainResponse cascade;
        cascade.m_Biquads.SetCount(3, true);
        cascade.m_Biquads[0] = Gain(biquads[0]);
        cascade.m_Biquads[1] = Gain(biquads[2]);
        cascade.m_Biquads[2] = Gain(biquads[4]);
        cascade.m_UseOddStage = true;
        cascade.m_OddFilter = MonoQuad<CMonoQuadGain>(0.6, 0.2, 0.3);
        return cascade;
    }

    TEST(FilterCascadeGainResponse, StoresCountedSectionsAndAnUntypedOddStage)
    {
        const CFilterCascadeGainResponse cascade = ThreeSectionCascade();
        CMemDataObject stored;
        EXPECT_TRUE(cascade.SerializeTo(stored));

        bool useOdd = false;
        EXPECT_TRUE(stored.ReadBool("useOddStage", useOdd));
        EXPECT_TRUE(useOdd);
        // The sections sit in a nested object that holds their number and then one object each,
        // named filter0, filter1 and so on.
        auto sections = Reader([&cascade](const IReadDataStream& stream) {
            std::int32_t count = 0;
            EXPECT_TRUE(stream.ReadInt32("filterCount", count));
            EXPECT_EQ(count, 3);
            for (int i = 0; i < 3; ++i)
            {
                auto section = Reader([&cascade, i](const IReadDataStream& fields) {
                    double b2 = 0.0;
                    // Starts as null so that delete[] is correct whether or not ReadString hands
                    // out a buffer.
                    char* type = nullptr;
                    // No type is stored with a section: its class is fixed by the cascade. The
                    // same holds for the odd stage below.
                    EXPECT_FALSE(fields.ReadString("type", type));
                    delete[] type;
                    return fields.ReadDouble("inputCoeff2", b2) && b2 == cascade.m_Biquads[i].m_b2;
                });
                EXPECT_TRUE(stream.ReadObject(("filter" + std::to_string(i)).c_str(), section)) << i;
            }
            return true;
        });
        EXPECT_TRUE(stored.ReadObject("biquads", sections));
        auto odd = Reader([](const IReadDataStream& fields) {
            char* type = nullptr;
            double b0 = 0.0;
            EXPECT_FALSE(fields.ReadString("type", type));
            delete[] type;
            return fields.ReadDouble("inputCoeff0", b0) && b0 == 0.6;
        });
        EXPECT_TRUE(stored.ReadObject("oddFilter", odd));

        CFilterCascadeGainResponse read;
        EXPECT_TRUE(read.DeSerializeFrom(stored));
        EXPECT_EQ(read.m_Biquads.GetCount(), 3);
        ExpectSameFunction(read, cascade);
    }

    TEST(FilterCascadeGainResponse, TheStoredCountSizesTheSections)
    {
        CFilterCascadeGainResponse one;
        one.m_Biquads.SetCount(1, true);
        one.m_Biquads[0] = Gain(Biquads()[5]);
        CMemDataObject stored;
        one.SerializeTo(stored);

        for (const bool incremental : {false, true})
        {
            // The target starts with three sections and an enabled odd stage, so the read has to
            // shrink the list and clear the flag. The count is in the stream, so this applies in
            // incremental mode too.
            CFilterCascadeGainResponse read = ThreeSectionCascade();
            const CIncrementalView view(stored);
            // The two operands have different types, and the cast to the shared interface gives
            // the conditional one common type without a copy.
            EXPECT_TRUE(read.DeSerializeFrom(incremental ? static_cast<const IReadDataStream&>(view) : stored));
            EXPECT_EQ(read.m_Biquads.GetCount(), 1);
            EXPECT_FALSE(read.m_UseOddStage);
            ExpectSameFunction(read, one);
        }
    }

    TEST(FilterCascadeGainResponse, MissingPartsFollowTheIncrementalRule)
    {
        const CFilterCascadeGainResponse source = ThreeSectionCascade();
        CMemDataObject stored;
        source.SerializeTo(stored);
        stored.RemoveAttribute("biquads");
        stored.RemoveAttribute("useOddStage");

        CFilterCascadeGainResponse full = ThreeSectionCascade();
        // One section, unlike the three of the source, so the count tells whether the list was
        // touched.
        full.m_Biquads.SetCount(1, true);
        EXPECT_FALSE(full.DeSerializeFrom(stored));
        // A missing list leaves the sections as they are even on a full stream, while the missing
        // flag is reset to false. The read still reports failure.
        EXPECT_EQ(full.m_Biquads.GetCount(), 1);
        EXPECT_FALSE(full.m_UseOddStage);

        CFilterCascadeGainResponse incremental = ThreeSectionCascade();
        incremental.m_Biquads.SetCount(1, true);
        // On an incremental stream both missing parts are kept and the read succeeds.
        EXPECT_TRUE(incremental.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(incremental.m_Biquads.GetCount(), 1);
        EXPECT_TRUE(incremental.m_UseOddStage);

        // A count that promises more sections than the stream holds keeps only the sections present.
        CMemDataObject short_;
        source.SerializeTo(short_);
        auto rewrite = MemDataTest::Writer([&source](Pellam::Serialization::IWriteDataStream& stream) {
            // The count of 1000000 is far above the two sections written below. Reading must stop
            // at the first absent section and not keep a million entries.
            bool ok = stream.WriteInt32("filterCount", 1000000);
            for (int i = 0; i < 2; ++i)
                ok = stream.WriteObject(("filter" + std::to_string(i)).c_str(), source.m_Biquads[i]) && ok;
            return ok;
        });
        short_.WriteObject("biquads", rewrite);
        CFilterCascadeGainResponse hostile;
        // The read reports false because of the absent sections, but the two it found remain.
        EXPECT_FALSE(hostile.DeSerializeFrom(short_));
        EXPECT_EQ(hostile.m_Biquads.GetCount(), 2);
    }

    TEST(FilterCascadeGainResponse, CopiesAreIndependentValues)
    {
        CFilterCascadeGainResponse source = ThreeSectionCascade();
        CFilterCascadeGainResponse copy(source);
        CFilterCascadeGainResponse assigned;
        assigned = source;
        ExpectSameFunction(copy, source);
        ExpectSameFunction(assigned, source);
        // Taken before the source changes, as the reference for both copies.
        const double before = copy.Evaluate(3000.0);
        source.m_Biquads[1].m_b0 = 5.0;
        // First a section is edited and then the list is emptied, so storage shared with either
        // copy would show up in one of the two ways.
        source.m_Biquads.SetCount(0, true);
        EXPECT_EQ(copy.Evaluate(3000.0), before);
        EXPECT_EQ(assigned.Evaluate(3000.0), before);
        EXPECT_EQ(copy.m_Biquads.GetCount(), 3);
    }

    // ---- Decibel scale ----

    TEST(TodBFunction, LimitsTheDecibelsOfAGain)
    {
        const CTodBFunction dB;
        // The default limits are -200 and 200: 1e-20 would be -400 dB and is raised, 1e20 would be
        // 400 dB and is lowered. Zero and negative gains give the lower limit, NaN the upper one.
        const std::pair<double, double> cases[] = {
            {1.0, 0.0},     {10.0, 20.0},
            {0.0, -200.0},  {-0.0, -200.0},
            {-1.0, -200.0}, {1e-20, -200.0},
            {1e20, 200.0},  {std::numeric_limits<double>::infinity(), 200.0},
            {kNaN, 200.0},  {0.5, 20.0 * std::log10(0.5)},
        };
        for (const auto& [x, expected] : cases)
            EXPECT_EQ(dB.Evaluate(x), expected) << x;

        CTodBFunction crossed;
        // With the limits crossed, the upper one wins for each input, even for 0 and -1, which
        // otherwise give the lower limit.
        crossed.m_MindB = 10.0;
        crossed.m_MaxdB = -10.0;
        for (const double x : {-1.0, 0.0, 1e-9, 1.0, 1e9, kNaN})
            EXPECT_EQ(crossed.Evaluate(x), -10.0) << x;
    }

    TEST(TodBFunction, MissingLimitGivesZeroOnAFullStreamAndStaysOnAnIncrementalOne)
    {
        CMemDataObject stored;
        stored.WriteDouble("mindB", -60.0);
        CTodBFunction full;
        EXPECT_FALSE(full.DeSerializeFrom(stored));
        EXPECT_EQ(full.m_MindB, -60.0);
        // The missing limit becomes 0 and not the default of 200, so a full stream without it caps
        // the scale at 0 dB.
        EXPECT_EQ(full.m_MaxdB, 0.0);

        CTodBFunction incremental;
        EXPECT_TRUE(incremental.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(incremental.m_MindB, -60.0);
        // An incremental read leaves the limit at the value the object had, here the default.
        EXPECT_EQ(incremental.m_MaxdB, 200.0);
    }
} // namespace FilterResponseTest
