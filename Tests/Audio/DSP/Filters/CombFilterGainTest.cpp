/*
 * Pins down the comb gain function in three respects: the values it returns, its creation by class
 * identifier, and its copies and stored form. Evaluation is checked first against peaks and
 * notches worked out by hand, then against the magnitude of the complex sum of both paths. The
 * storage tests start from one set of awkward field values, send it through recording, memory and
 * XML streams, and compare all four fields afterwards. Full and incremental reading are told apart
 * by what happens to a field whose value is absent.
 */
#include "CombFilterTestSupport.h"
#include "Math/FunctionTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CCombFilterGain.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace CombFilterGainTest
{
    using CombFilterTestSupport::kCombFilterGainID;
    using CombFilterTestSupport::kFunctionID;
    using MathTest::SameDouble;
    using MemDataTest::CIncrementalView;
    using Pellam::Audio::DSP::Functions::CCombFilterGain;
    using Pellam::Math::IFunction;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IReadDataStream;

    constexpr double kPi = 3.141592653589793;

    CCombFilterGain Gain(double dry, double wet, double delay, double sampleRate)
    {
        CCombFilterGain gain;
        gain.m_Dry = dry;
        gain.m_Wet = wet;
        gain.m_Delay = delay;
        // The function holds the inverse of the rate. A rate of 0 stands for "no rate" and gives
        // 0, the field's default, where a plain division would give infinity.
        gain.m_InvSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
        return gain;
    }

    // Fields that no default and no simple number can stand in for.
    CCombFilterGain Awkward()
    {
        // 0.1 and 1 / 44100 have no finite binary form, so a text form that drops digits would
        // change them. The negative wet value covers the sign.
        return Gain(0.1, -0.7071067811865476, 123.456789, 44100.0);
    }

    void ExpectSameFields(const CCombFilterGain& actual, const CCombFilterGain& expected)
    {
        // Expectations rather than assertions, so one failure still reports the remaining fields.
        EXPECT_TRUE(SameDouble(actual.m_Dry, expected.m_Dry)) << actual.m_Dry;
        EXPECT_TRUE(SameDouble(actual.m_Wet, expected.m_Wet)) << actual.m_Wet;
        EXPECT_TRUE(SameDouble(actual.m_Delay, expected.m_Delay)) << actual.m_Delay;
        EXPECT_TRUE(SameDouble(actual.m_InvSampleRate, expected.m_InvSampleRate)) << actual.m_InvSampleRate;
    }

    // ---- Evaluation ----

    struct SValueCase
    {
        // The delay is in samples, the rate and the frequency in Hz.
        double dry;
        double wet;
        double delay;
        double sampleRate;
        double frequency;
        double expected;
    };

    TEST(CombFilterGain, ValuesAtPeaksNotchesAndWithoutDelay)
    {
        // The wet path turns by frequency × delay / rate cycles. At 240 Hz that is 240 × 100 /
        // 48000 = 0.5, so equal paths cancel to 0 and opposite ones add to 2; at 480 Hz it is a
        // full turn and the roles swap.
        const SValueCase cases[] = {
            // The default is flat, at any frequency and without a rate.
            {1.0, 0.0, 0.0, 0.0, 0.0, 1.0},
            {1.0, 0.0, 0.0, 0.0, 12345.0, 1.0},
            {1.0, 0.0, 0.0, 0.0, -3.0, 1.0},
            // Equal paths 100 samples apart at 48 kHz: peaks at multiples of 480 Hz, notches halfway.
            {1.0, 1.0, 100.0, 48000.0, 0.0, 2.0},
            {1.0, 1.0, 100.0, 48000.0, 480.0, 2.0},
            {1.0, 1.0, 100.0, 48000.0, 960.0, 2.0},
            {1.0, 1.0, 100.0, 48000.0, 240.0, 0.0},
            {1.0, 1.0, 100.0, 48000.0, 720.0, 0.0},
            // Opposite paths: notches at 0 and at every multiple of the rate over the delay, even past Nyquist.
            {1.0, -1.0, 100.0, 48000.0, 0.0, 0.0},
            {1.0, -1.0, 100.0, 48000.0, 480.0, 0.0},
            {1.0, -1.0, 100.0, 48000.0, 48000.0, 0.0},
            {1.0, -1.0, 100.0, 48000.0, 240.0, 2.0},
            // Without delay the paths add: |dry + wet|.
            {0.5, 0.25, 0.0, 48000.0, 1000.0, 0.75},
            {0.5, -0.8, 0.0, 48000.0, 7000.0, 0.3},
            {-0.5, -0.8, 0.0, 48000.0, 10.0, 1.3},
        };
        for (const SValueCase& c : cases)
        {
            const CCombFilterGain gain = Gain(c.dry, c.wet, c.delay, c.sampleRate);
            EXPECT_NEAR(gain.Evaluate(c.frequency), c.expected, 1e-6)
                << c.dry << " " << c.wet << " " << c.delay << " at " << c.frequency;
        }
    }

    TEST(CombFilterGain, IsTheMagnitudeOfTheTwoPathTransform)
    {
        for (const double wet : {-1.0, -0.35, 0.6, 1.0, 2.5})
            for (const double delay : {1.0, 7.25, 100.0, 2205.5})
            {
                // Fractional delays such as 7.25 are taken as they are: the reference formula has
                // no interpolation in it.
                const CCombFilterGain gain = Gain(0.9, wet, delay, 44100.0);
                // Runs past half the rate, 22050 Hz, because the curve has to continue there
                // instead of being cut off.
                for (double f = 0.0; f <= 30000.0; f += 137.0)
                {
                    // Radians per sample; the wet path lags by omega × delay, hence the negative
                    // angle below. The tolerance grows with the expected gain.
                    const double omega = 2.0 * kPi * f / 44100.0;
                    const double expected = std::abs(0.9 + wet * std::polar(1.0, -omega * delay));
                    ASSERT_NEAR(gain.Evaluate(f), expected, 1e-9 * (1.0 + expected)) << wet << " " << delay << " " << f;
                }
            }
    }

    // Opposite paths of equal gain cancel at every notch: the curve reads 0 there, not NaN.
    TEST(CombFilterGain, FullNotchesReadZero)
    {
        for (int i = 1; i <= 400; ++i)
        {
            // The 400 pairs of gain and delay round differently, so terms that should cancel may
            // miss 0 by a little to either side. If a magnitude is taken as the root of a sum of
            // squares, a slightly negative sum would turn into NaN.
            const double dry = 0.013 * i;
            const double delay = 1.0 + 0.37 * i;
            const CCombFilterGain gain = Gain(dry, -dry, delay, 48000.0);
            for (int m = 0; m < 8; ++m)
            {
                const double value = gain.Evaluate(m * 48000.0 / delay);
                ASSERT_FALSE(std::isnan(value)) << dry << " " << delay << " " << m;
                ASSERT_LT(value, 1e-6 * (1.0 + dry));
            }
        }
        // A NaN frequency must still come out as NaN: protection against negative sums must not
        // turn invalid input into a plausible 0.
        EXPECT_TRUE(std::isnan(Gain(1.0, 1.0, 10.0, 48000.0).Evaluate(std::numeric_limits<double>::quiet_NaN())));
    }

    // ---- Class record, factory, copies ----

    TEST(CombFilterGain, IsCreatedByItsClassIdentifier)
    {
        const auto& record = Pellam::Runtime::TTypeInfo<CCombFilterGain>::GetInstance();
        EXPECT_STREQ(record.GetName(), "CCombFilterGain");
        EXPECT_STREQ(record.GetTypeID(), kCombFilterGainID);
        // The extra parentheses are needed: the macro would otherwise split its argument at the
        // comma between the template arguments.
        EXPECT_TRUE((Pellam::Math::TFunctionClassRegistration<CCombFilterGain, IFunction>::s_Registered));

        const auto created = MathTest::Create<IFunction>(kCombFilterGainID, kFunctionID);
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), kCombFilterGainID);
        const auto* gain = dynamic_cast<const CCombFilterGain*>(created.get());
        ASSERT_NE(gain, nullptr);
        // The factory must deliver an object in the default state, equal to one constructed
        // directly.
        ExpectSameFields(*gain, CCombFilterGain());

        // Creation must give null when the requested interface is not the function one, even if it
        // is the class's own identifier. In the last line the interface is right, so the null has
        // to come from the class identifier.
        EXPECT_EQ(MathTest::Create<IFunction>(kCombFilterGainID, kCombFilterGainID), nullptr);
        EXPECT_EQ(MathTest::Create<IFunction>(kCombFilterGainID, MathTest::kBinaryFunctionID), nullptr);
        EXPECT_EQ(MathTest::Create<IFunction>("{79A2BB67-F753-4ab1-AB12-B4F6B41116AE}", kFunctionID), nullptr);
    }

    TEST(CombFilterGain, FactoryDeletesOnlyAsAFunction)
    {
        auto& factory = Pellam::Runtime::TObjectFactory<CCombFilterGain, IFunction>::GetInstance();
        // Deleting null counts as success.
        EXPECT_TRUE(factory.DeleteObject(kFunctionID, nullptr));
        void* object = factory.CreateObject(kCombFilterGainID, kFunctionID);
        ASSERT_NE(object, nullptr);
        // The object is an untyped pointer, so the interface identifier must say what it points
        // to. A refusal has to leave the object alive, because the next line deletes it with the
        // right identifier.
        EXPECT_FALSE(factory.DeleteObject(MathTest::kBinaryFunctionID, object));
        EXPECT_TRUE(factory.DeleteObject(kFunctionID, object));
    }

    TEST(CombFilterGain, ClonesAndCopiesKeepTheFourValues)
    {
        const CCombFilterGain source = Awkward();
        const std::unique_ptr<IFunction> clone(source.Clone());
        const auto* gain = dynamic_cast<const CCombFilterGain*>(clone.get());
        ASSERT_NE(gain, nullptr);
        ExpectSameFields(*gain, source);
        const CCombFilterGain copy(source);
        ExpectSameFields(copy, source);
        // Exact equality is fair here, since both sides do the same arithmetic on the same four
        // values.
        EXPECT_EQ(copy.Evaluate(1234.5), source.Evaluate(1234.5));
    }

    // ---- Stored form ----

    // Records the names written, in order, and fails the writes of one name.
    class COrderStream : public MemDataTest::CRecordingStream
    {
    public:
        bool WriteDouble(const char* name, const double& value) override
        {
            // The name is recorded before the failure is decided, so a refused write still counts
            // as attempted. The base stream does not see that write.
            m_names.emplace_back(name);
            return m_failing != name && CRecordingStream::WriteDouble(name, value);
        }

        std::vector<std::string> m_names;
        std::string m_failing;
    };

    TEST(CombFilterGain, WritesTheFourValuesInOrder)
    {
        const CCombFilterGain gain = Awkward();
        COrderStream stream;
        EXPECT_TRUE(gain.SerializeTo(stream));
        EXPECT_EQ(stream.m_names, (std::vector<std::string>{"dry", "wet", "delay", "invSampleRate"}));

        for (const char* failing : {"dry", "wet", "delay", "invSampleRate"})
        {
            COrderStream failed;
            failed.m_failing = failing;
            EXPECT_FALSE(gain.SerializeTo(failed)) << failing;
            // One failed write must not stop the later ones: all four names are attempted and the
            // overall result is still false. Joining the writes with a short-circuiting && would
            // break this.
            EXPECT_EQ(failed.m_names.size(), 4u) << failing;
        }
    }

    // Through a memory object and through XML text, as a polymorphic member re-created by its type.
    TEST(CombFilterGain, RoundTripsThroughDataObjectsAsItsOwnClass)
    {
        const CCombFilterGain source = Awkward();

        const auto memory = MathTest::Store<IFunction>(&source);
        // The stored data is complete, so full and incremental reading must give the same object.
        for (const bool incremental : {false, true})
        {
            bool read = false;
            const auto loaded = MathTest::Load<IFunction>(*memory, incremental, &read);
            EXPECT_TRUE(read);
            // The cast shows that the class itself was re-created from the stored type, not just
            // some function.
            const auto* gain = dynamic_cast<const CCombFilterGain*>(loaded.get());
            ASSERT_NE(gain, nullptr);
            ExpectSameFields(*gain, source);
        }

        for (const int layout : {CXmlDataObject::AttributesLayout, CXmlDataObject::ChildElementsLayout,
                                 CXmlDataObject::TypedElementsLayout})
        {
            SCOPED_TRACE(layout);
            CXmlDataObject written("Preset", layout);
            ASSERT_TRUE(Pellam::Math::WriteMember(written, "f", &source));
            // SaveToString hands over a new[] array. The assertion leaves the test on failure,
            // before the pointer is used; otherwise the text is copied and released.
            char* text = nullptr;
            ASSERT_TRUE(written.SaveToString(text));
            const std::string xml = text;
            delete[] text;
            // Numbers are stored in the classic notation whatever the process locale.
            EXPECT_NE(xml.find("0.1"), std::string::npos) << xml;
            EXPECT_EQ(xml.find("0,1"), std::string::npos) << xml;

            // Parsed with the layout it was written in, one round per layout.
            CXmlDataObject parsed("Preset", layout);
            ASSERT_TRUE(parsed.LoadFromString(xml.c_str(), -1));
            // Takes ownership of the function that ReadMember creates.
            Pellam::Core::TOwnershipWithClone<const IFunction> member;
            EXPECT_TRUE(Pellam::Math::ReadMember(parsed, "f", member));
            const auto* gain = dynamic_cast<const CCombFilterGain*>(member.Get());
            ASSERT_NE(gain, nullptr);
            ExpectSameFields(*gain, source);
        }
    }

    // A full stream that lacks a value resets it to its default; an incremental one keeps it. Both report false.
    TEST(CombFilterGain, AMissingValueIsResetOnlyByAFullStream)
    {
        struct SCase
        {
            const char* missing;
            // A pointer to member lets one loop reset or keep a different field in each row.
            double CCombFilterGain::*field;
            double defaultValue;
        };
        const SCase cases[] = {{"dry", &CCombFilterGain::m_Dry, 1.0},
                               {"wet", &CCombFilterGain::m_Wet, 0.0},
                               {"delay", &CCombFilterGain::m_Delay, 0.0},
                               {"invSampleRate", &CCombFilterGain::m_InvSampleRate, 0.0}};
        const CCombFilterGain stored = Awkward();
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.missing);
            CMemDataObject data;
            ASSERT_TRUE(stored.SerializeTo(data));
            ASSERT_TRUE(data.RemoveAttribute(c.missing));

            // These values differ from both the stored ones and the defaults, so the result shows
            // whether a field was read, reset or kept.
            CCombFilterGain previous = Gain(3.0, 4.0, 5.0, 6.0);
            CCombFilterGain full = previous;
            EXPECT_FALSE(full.DeSerializeFrom(data));
            CCombFilterGain expected = stored;
            expected.*c.field = c.defaultValue;
            ExpectSameFields(full, expected);

            CCombFilterGain incremental = previous;
            EXPECT_FALSE(incremental.DeSerializeFrom(CIncrementalView(data)));
            // Just the missing field changes in the expectation. For "dry" the full read gives 1,
            // the incremental one keeps 3, and the other three fields come from the stored data
            // both times.
            expected.*c.field = previous.*c.field;
            ExpectSameFields(incremental, expected);
        }

        // With nothing stored, a full read resets all four fields and reports false.
        CMemDataObject empty;
        CCombFilterGain reset = Awkward();
        EXPECT_FALSE(reset.DeSerializeFrom(empty));
        ExpectSameFields(reset, CCombFilterGain());
    }
} // namespace CombFilterGainTest
