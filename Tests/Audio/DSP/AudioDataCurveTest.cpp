/*
 * Checks how a curve over [0, 1) turns a position into a sample of audio data, and who owns that
 * data. The data reaches the curve in two ways: handed over outright with SetOwnedAudioData, or
 * shared through a reference-counted holder with SetAudioData; setting one replaces the other. The
 * tests use a ramp whose sample values equal their indexes, so an evaluated value names the sample
 * that was picked. Reference counts on the holder show when the curve takes and drops its share,
 * also across cloning and reading from a stored form.
 */
#include "AudioDataTestSupport.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioDataCurve.h"
#include "Pellam/Audio/DSP/CAudioDataPropertyValue.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace AudioDataCurveTest
{
    using namespace AudioDataTestSupport;
    using Pellam::Audio::DSP::CAudioDataCurve;
    using Pellam::Audio::DSP::CAudioDataPropertyValue;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Math::IFunction;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    using Holder = CAudioDataCurve::SourceHolder;

    // Mono data whose sample i is i.
    std::unique_ptr<CAudioData> Ramp(int samplesCount)
    {
        // One channel in its own buffer, so index i of the buffer is sample i. With 100 samples, a
        // result of 42.0 means sample 42 was read.
        auto data = MakeSeparate(1, samplesCount, 44100.0);
        for (int i = 0; i < samplesCount; ++i)
            data->m_channels[0].m_buffer[i] = static_cast<float>(i);
        return data;
    }

    // A holder of a property value over data, as a module keeps it; the caller holds the first reference.
    Holder* NewHolder(CAudioData* data)
    {
        // The count starts at 1 for the caller, who has to call Release once; the property value
        // owns the data and goes with the last reference.
        return new Pellam::Core::MTRefCountItem<const IDynamicPropertyValue&>(new CAudioDataPropertyValue(data, false));
    }

    TEST(AudioDataCurveTest, WalksTheSpanAsAStepFunction)
    {
        struct Case
        {
            double x;
            std::int64_t limit;
            double expected;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // The index is the position times the span, cut down to a whole number and held within the
        // span: 0.999 * 100 = 99.9 gives 99, and 1.0 gives 99 as well. A limit of -1 means the
        // whole data. A limit of 10 shortens the span, so 0.5 gives sample 5, while 200 is cut to
        // the 100 samples there are. NaN and negative positions give the first sample.
        const Case cases[] = {
            {0.0, -1, 0.0},  {0.5, -1, 50.0},   {0.999, -1, 99.0}, {1.0, -1, 99.0},      {7.0, -1, 99.0},
            {-0.3, -1, 0.0}, {-0.001, -1, 0.0}, {nan, -1, 0.0},    {infinity, -1, 99.0}, {-infinity, -1, 0.0},
            {0.5, 10, 5.0},  {0.999, 10, 9.0},  {1.0, 10, 9.0},    {0.5, 200, 50.0},     {0.5, 100, 50.0},
            {0.5, 0, 0.0},   {0.5, 1, 0.0},     {1e300, -1, 99.0}, {-1e300, 10, 0.0},    {0.0101, -1, 1.0},
        };
        CAudioDataCurve curve;
        curve.SetOwnedAudioData(Ramp(100).release());
        for (const Case& c : cases)
        {
            curve.SetMaxSamplesCount(c.limit);
            EXPECT_EQ(curve.Evaluate(c.x), c.expected) << "x " << c.x << ", limit " << c.limit;
        }
    }

    TEST(AudioDataCurveTest, MixesTheChannelsDownByTheirMean)
    {
        auto data = MakeInterleaved(2, 4, 44100.0);
        // Interleaved data keeps both channels in the first buffer, with channel c of frame f at f
        // * 2 + c. Frame 0 becomes 1 and 0, whose mean is 0.5.
        data->m_channels[0].m_buffer[0 * 2 + 0] = 1.0f;
        data->m_channels[0].m_buffer[0 * 2 + 1] = 0.0f;
        CAudioDataCurve curve;
        curve.SetOwnedAudioData(data.release());
        EXPECT_EQ(curve.Evaluate(0.0), 0.5);
        // 0.9 * 4 = 3.6, so this reads frame 3, the last one.
        EXPECT_EQ(curve.Evaluate(0.9), (SampleValue(0, 3) + SampleValue(1, 3)) / 2.0);

        // A channel without data adds nothing but still counts.
        auto partial = MakeSeparate(2, 4, 44100.0);
        delete[] partial->m_channels[1].m_buffer;
        // Set to null after the delete so that nothing reads or frees the old buffer again; the
        // channel count stays 2, hence the division by 2 below.
        partial->m_channels[1].m_buffer = nullptr;
        curve.SetOwnedAudioData(partial.release());
        EXPECT_EQ(curve.Evaluate(0.0), SampleValue(0, 0) / 2.0);
    }

    TEST(AudioDataCurveTest, IsZeroWithoutSamplesToShow)
    {
        // Four ways to have nothing to show: no data set yet, channels without samples, samples
        // without channels, and data taken away with null.
        CAudioDataCurve curve;
        EXPECT_EQ(curve.Evaluate(0.5), 0.0);
        curve.SetOwnedAudioData(MakeSeparate(2, 0, 44100.0).release());
        EXPECT_EQ(curve.Evaluate(0.5), 0.0);
        curve.SetOwnedAudioData(MakeSeparate(0, 50, 44100.0).release());
        EXPECT_EQ(curve.Evaluate(0.5), 0.0);
        curve.SetOwnedAudioData(nullptr);
        EXPECT_EQ(curve.Evaluate(0.5), 0.0);
    }

    TEST(AudioDataCurveTest, SharesThePropertyValuesDataThroughItsHolder)
    {
        Holder* holder = NewHolder(Ramp(100).release());
        {
            CAudioDataCurve curve;
            curve.SetAudioData(holder);
            // One reference is the test's, the other the curve's.
            EXPECT_EQ(holder->GetRefCount(), 2);
            EXPECT_EQ(curve.Evaluate(0.25), 25.0);

            // Given again, the same holder is kept, never let go of in between.
            holder->Release();
            curve.SetAudioData(holder);
            EXPECT_EQ(curve.Evaluate(0.25), 25.0);

            // The clone takes a reference of its own to the same holder, so the count goes from 1
            // to 2 and back when the clone is destroyed.
            std::unique_ptr<IFunction> clone(curve.Clone());
            EXPECT_EQ(clone->Evaluate(0.75), 75.0);
            EXPECT_EQ(holder->GetRefCount(), 2);
            clone.reset();
            EXPECT_EQ(holder->GetRefCount(), 1);

            // Owned data replaces the source and releases it.
            holder->AddRef();
            curve.SetOwnedAudioData(Ramp(10).release());
            EXPECT_EQ(holder->GetRefCount(), 1);
            EXPECT_EQ(curve.Evaluate(0.55), 5.0);
            curve.SetAudioData(holder);
            curve.SetAudioData(nullptr);
            EXPECT_EQ(holder->GetRefCount(), 1);
            EXPECT_EQ(curve.Evaluate(0.5), 0.0);
            // Set once more so that the curve still holds a reference when the scope ends.
            curve.SetAudioData(holder);
        }
        // The curve's destruction released its reference; the test's own is the last one.
        EXPECT_EQ(holder->GetRefCount(), 1);
        holder->Release();
    }

    TEST(AudioDataCurveTest, CloneOfACurveOwningItsDataHasNoData)
    {
        CAudioDataCurve curve;
        curve.SetOwnedAudioData(Ramp(100).release());
        // With this limit 0.5 gives sample 5; without it, it would give sample 50. That difference
        // shows below whether the clone took over the limit.
        curve.SetMaxSamplesCount(10);
        std::unique_ptr<IFunction> clone(curve.Clone());
        EXPECT_EQ(clone->Evaluate(0.5), 0.0);
        EXPECT_EQ(curve.Evaluate(0.5), 5.0);

        // The span is copied: seen once the clone gets data.
        Holder* holder = NewHolder(Ramp(100).release());
        dynamic_cast<CAudioDataCurve&>(*clone).SetAudioData(holder);
        // The clone is now the only owner of the holder and frees it when it is destroyed.
        holder->Release();
        EXPECT_EQ(clone->Evaluate(0.5), 5.0);
    }

    TEST(AudioDataCurveTest, IsCreatedByItsClassIdentifier)
    {
        const char* classID = TTypeInfo<CAudioDataCurve>::s_TypeID;
        EXPECT_STREQ(classID, "{8FECD0D5-90DB-4EC8-96CF-646ED45B42AC}");
        std::unique_ptr<IFunction> made(
            static_cast<IFunction*>(Pellam::Runtime::CreateObject(classID, TTypeInfo<IFunction>::s_TypeID)));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetTypeName(), classID);
        EXPECT_EQ(made->Evaluate(0.5), 0.0);
    }

    TEST(AudioDataCurveTest, ReadsBackAsACurveOwningItsData)
    {
        for (const Document& document : kDocuments)
        {
            Holder* holder = NewHolder(Ramp(100).release());
            CAudioDataCurve stored;
            stored.SetAudioData(holder);
            CAudioDataCurve read;
            // The reading curve starts with a source of five samples, so that the read has
            // something to replace; the count is 2 until then.
            Holder* previous = NewHolder(Ramp(5).release());
            read.SetAudioData(previous);
            ASSERT_TRUE(document.pass([&](IWriteDataStream& s) { return stored.SerializeTo(s); },
                                      [&](const IReadDataStream& s) { return read.DeSerializeFrom(s); }))
                << document.name;
            // The source was dropped: the curve owns what it read.
            EXPECT_EQ(previous->GetRefCount(), 1) << document.name;
            EXPECT_EQ(read.Evaluate(0.42), 42.0) << document.name;
            std::unique_ptr<IFunction> clone(read.Clone());
            // Data the curve owns is not shared with clones, unlike data behind a holder, so this
            // 0.0 tells that the read data is owned.
            EXPECT_EQ(clone->Evaluate(0.42), 0.0) << document.name;
            holder->Release();
            previous->Release();
        }
    }

    TEST(AudioDataCurveTest, StoredCurveWithoutDataReadsBackEmpty)
    {
        CMemDataObject document;
        // Without data the stored form still says so, with isNull set, and reading it is a success
        // that clears the ten samples set below.
        ASSERT_TRUE(CAudioDataCurve().SerializeTo(document));
        bool isNull = false;
        EXPECT_TRUE(document.ReadBool("isNull", isNull));
        EXPECT_TRUE(isNull);
        CAudioDataCurve read;
        read.SetOwnedAudioData(Ramp(10).release());
        EXPECT_TRUE(read.DeSerializeFrom(document));
        EXPECT_EQ(read.Evaluate(0.5), 0.0);

        // A stored form that cannot be read leaves the curve without data.
        CAudioDataCurve full;
        full.SetOwnedAudioData(Ramp(10).release());
        ASSERT_TRUE(full.SerializeTo(document));
        // The single channel's samples are stored under this name; without them the read has to
        // fail.
        document.RemoveAttribute("samples");
        EXPECT_FALSE(read.DeSerializeFrom(document));
        EXPECT_EQ(read.Evaluate(0.5), 0.0);
    }
} // namespace AudioDataCurveTest
