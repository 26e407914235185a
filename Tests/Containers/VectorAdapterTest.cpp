/*
 * Checks that the adapters show a part of a container through the vector interfaces without
 * copying its elements. Each test builds a source, lays a window over it from a source pointer, an
 * offset and a count, then reads or writes through the interface and compares the result with the
 * source. A count of -1 stands for the rest of the source and is worked out when asked, so the
 * source may change size under a window.
 */
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TConstValueVectorAdapter.h"
#include "Pellam/Containers/TConstVectorAdapter.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Core/TIdentityConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace VectorAdapterTest
{
    using Pellam::Containers::IConstValueVector;
    using Pellam::Containers::IConstVector;
    using Pellam::Containers::IVector;
    using Pellam::Containers::TConstValueVectorAdapter;
    using Pellam::Containers::TConstVectorAdapter;
    using Pellam::Containers::TVectorAdapter;
    using Pellam::Containers::ValueVector;
    using Pellam::Core::Array;
    using Pellam::Core::CStepGrowthStrategy;
    using Pellam::Core::TIdentityConverter;
    using Pellam::Core::TNCDynamicVector;

    class IStream
    {
    public:
        virtual ~IStream() = default;
        virtual int GetChannel() const = 0;
        virtual void SetChannel(int channel) = 0;
    };

    // The interface is a virtual base, as in the framework's element classes.
    class CStream : public virtual IStream
    {
    public:
        int GetChannel() const override { return m_Channel; }
        void SetChannel(int channel) override { m_Channel = channel; }

    private:
        // Starts at -1 so that streams no test has written stand out from the channels the tests
        // set, which are 0 or more.
        int m_Channel = -1;
    };

    // An IVector over streams kept in a std::vector that may reallocate.
    class CStreamList : public virtual IVector<IStream>
    {
    public:
        explicit CStreamList(int count) : m_Streams(count) {}
        int GetCount() const override { return static_cast<int>(m_Streams.size()); }
        const IStream& GetItem(int index) const override { return m_Streams[index]; }
        IStream& GetItem(int index) override { return m_Streams[index]; }
        // Public so that tests can write to a stream directly and check which element an adapter
        // reaches.
        std::vector<CStream> m_Streams;
    };

    // Reads through the interface alone, so that one comparison covers the count, the order and
    // the values.
    std::vector<double> ValuesOf(const IConstValueVector<double>& vector)
    {
        std::vector<double> values;
        for (int i = 0; i < vector.GetCount(); ++i)
            values.push_back(vector.GetValue(i));
        return values;
    }

    // Takes the const interface, which lets the writable adapters be read here as well.
    std::vector<int> ChannelsOf(const IConstVector<IStream>& vector)
    {
        std::vector<int> channels;
        for (int i = 0; i < vector.GetCount(); ++i)
            channels.push_back(vector.GetItem(i).GetChannel());
        return channels;
    }

    TEST(ConstValueVectorAdapterTest, ShowsAWindowOfTheSource)
    {
        ValueVector<double> source(5);
        for (int i = 0; i < 5; ++i)
            source.SetValue(i, 10.0 * i);

        struct Case
        {
            int offset;
            int count;
            std::vector<double> expected;
        };
        // With five values, offset 3 and count -1 leave 5 - 3 = 2 items. Offset 6 lies past the
        // end and must give an empty window, not a negative count. A count of 0 is a window
        // without items, not a request for the rest.
        const Case cases[] = {
            {0, -1, {0.0, 10.0, 20.0, 30.0, 40.0}},
            {1, 2, {10.0, 20.0}},
            {3, -1, {30.0, 40.0}},
            {6, -1, {}},
            {2, 0, {}},
        };
        for (const Case& c : cases)
        {
            const TConstValueVectorAdapter<double> adapter(&source, c.offset, c.count);
            EXPECT_EQ(ValuesOf(adapter), c.expected) << "offset " << c.offset << " count " << c.count;
        }
    }

    TEST(ConstValueVectorAdapterTest, WholeSourceFollowsItsSize)
    {
        ValueVector<double> source(2);
        TConstValueVectorAdapter<double> adapter(&source, 0, -1);
        EXPECT_EQ(adapter.GetCount(), 2);
        // The adapter was made over 2 values and must now report 7, which fails if it stores the
        // resolved count.
        source.SetCount(7);
        EXPECT_EQ(adapter.GetCount(), 7);

        const TConstValueVectorAdapter<double> copy(adapter);
        // The copy shares the source and holds the -1 itself rather than the 7 it stands for now,
        // so it follows later size changes too.
        EXPECT_EQ(copy.m_Source, &source);
        EXPECT_EQ(copy.m_Count, -1);

        const TConstValueVectorAdapter<double> empty;
        EXPECT_EQ(empty.GetCount(), 0);
        const TConstValueVectorAdapter<double> noSource(nullptr, 0, -1);
        EXPECT_EQ(noSource.GetCount(), 0);
    }

    TEST(ConstVectorAdapterTest, OverAContainerInterfaceAndAnArray)
    {
        CStreamList list(4);
        for (int i = 0; i < 4; ++i)
            list.m_Streams[i].SetChannel(i);
        // Offset 1 and count 2 cut the channels 0 to 3 down to 1 and 2.
        const TConstVectorAdapter<IStream, IStream, IConstVector<IStream>> overInterface(&list, 1, 2);
        EXPECT_EQ(ChannelsOf(overInterface), (std::vector<int>{1, 2}));

        Array<CStream> array;
        array.SetCount(3, CStream());
        array[2].SetChannel(9);
        // The array holds CStream objects while the adapter shows IStream. The element has to be
        // picked before it is converted, because stepping through the array by an IStream pointer
        // would miss the objects.
        const TConstVectorAdapter<CStream, IStream, Array<CStream>> overArray(&array, 0, -1);
        EXPECT_EQ(ChannelsOf(overArray), (std::vector<int>{-1, -1, 9}));

        const TConstVectorAdapter<CStream, IStream, Array<CStream>> empty;
        EXPECT_EQ(empty.GetCount(), 0);
    }

    TEST(VectorAdapterTest, WritesReachTheSourceElements)
    {
        Array<CStream> array;
        array.SetCount(4, CStream());
        // Names the converter explicitly, where the next test leaves that template argument to its
        // default.
        TVectorAdapter<CStream, IStream, Array<CStream>, TIdentityConverter<IStream, CStream>> view(&array, 1, -1);
        IVector<IStream>& vector = view;
        EXPECT_EQ(vector.GetCount(), 3);
        vector.GetItem(0).SetChannel(5);
        EXPECT_EQ(array[1].GetChannel(), 5);
        // The cast selects the const overload. Equal addresses show that both overloads hand out
        // the source element and not a copy.
        EXPECT_EQ(&static_cast<const IVector<IStream>&>(vector).GetItem(0), &vector.GetItem(0));

        // The offset still counts after the source has grown: 6 - 1 = 5.
        array.SetCount(6, CStream());
        EXPECT_EQ(vector.GetCount(), 5) << "count -1 follows the source";
    }

    TEST(VectorAdapterTest, OverADynamicVectorAndAContainerInterface)
    {
        TNCDynamicVector<CStream, CStepGrowthStrategy> streams(3);
        TVectorAdapter<CStream, IStream, TNCDynamicVector<CStream, CStepGrowthStrategy>> overVector(&streams, 0, 2);
        overVector.GetItem(1).SetChannel(4);
        EXPECT_EQ(streams[1].GetChannel(), 4);
        EXPECT_EQ(overVector.GetCount(), 2);

        CStreamList list(3);
        // Item 0 of this window is element 2 of the list.
        TVectorAdapter<IStream, IStream, IVector<IStream>> overInterface(&list, 2, 1);
        overInterface.GetItem(0).SetChannel(8);
        EXPECT_EQ(list.m_Streams[2].GetChannel(), 8);
        EXPECT_EQ(ChannelsOf(overInterface), (std::vector<int>{8}));
    }
} // namespace VectorAdapterTest
