/*
 * Checks a vector whose items are gathered from several other vectors. Each entry of the map names
 * a source and an index in it, and an item is looked up through that pair when it is asked for.
 * The mapper therefore owns no streams, sees changes made in the sources, and needs them to stay
 * alive while it is used. The fixture maps two items from two lists, and the tests then write,
 * copy, move and grow around that map.
 */
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TVectorMapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace VectorMapperTest
{
    using Pellam::Containers::IConstVector;
    using Pellam::Containers::IVector;
    using Pellam::Containers::TVectorMapper;

    class IStream
    {
    public:
        virtual ~IStream() = default;
        virtual int GetChannel() const = 0;
        virtual void SetChannel(int channel) = 0;
    };

    class CStream : public virtual IStream
    {
    public:
        int GetChannel() const override { return m_Channel; }
        void SetChannel(int channel) override { m_Channel = channel; }

    private:
        int m_Channel = -1;
    };

    // Streams in a std::vector, which moves its elements when it grows.
    class CStreamList : public virtual IVector<IStream>
    {
    public:
        // Numbers the streams upwards from firstChannel, so that a channel tells both list and
        // index: m_A holds 10 to 12, m_B holds 20 and 21.
        CStreamList(int count, int firstChannel) : m_Streams(count)
        {
            for (int i = 0; i < count; ++i)
                m_Streams[i].SetChannel(firstChannel + i);
        }
        int GetCount() const override { return static_cast<int>(m_Streams.size()); }
        const IStream& GetItem(int index) const override { return m_Streams[index]; }
        IStream& GetItem(int index) override { return m_Streams[index]; }
        std::vector<CStream> m_Streams;
    };

    using StreamMapper = TVectorMapper<IStream>;

    std::vector<int> ChannelsOf(const IConstVector<IStream>& vector)
    {
        std::vector<int> channels;
        for (int i = 0; i < vector.GetCount(); ++i)
            channels.push_back(vector.GetItem(i).GetChannel());
        return channels;
    }

    class VectorMapperTest : public ::testing::Test
    {
    protected:
        VectorMapperTest()
        {
            // The entries must exist before they are filled. Item 0 becomes m_A[1] with channel
            // 11, and item 1 becomes m_B[0] with channel 20.
            m_Mapper.m_Map.SetCount(2, false);
            m_Mapper.m_Map[0].m_Source = &m_A;
            m_Mapper.m_Map[0].m_Index = 1;
            m_Mapper.m_Map[1].m_Source = &m_B;
            m_Mapper.m_Map[1].m_Index = 0;
        }

        CStreamList m_A{3, 10};
        CStreamList m_B{2, 20};
        // Declared after the lists, so it is destroyed before the sources its entries point to.
        StreamMapper m_Mapper;
    };

    TEST_F(VectorMapperTest, GathersItemsFromSeveralSources)
    {
        EXPECT_EQ(ChannelsOf(m_Mapper), (std::vector<int>{11, 20}));

        // Writes through either form reach the source element.
        m_Mapper.GetItem(1).SetChannel(99);
        EXPECT_EQ(m_B.m_Streams[0].GetChannel(), 99);
        const StreamMapper& constMapper = m_Mapper;
        EXPECT_EQ(&constMapper.GetItem(0), &m_A.m_Streams[1]);

        // Copying takes over the entries, not the streams, so the copy reads the 99 written to m_B
        // above.
        const StreamMapper copy(m_Mapper);
        EXPECT_EQ(ChannelsOf(copy), (std::vector<int>{11, 99}));
        EXPECT_EQ(copy.m_Map.GetCapacity(), 2);
    }

    TEST_F(VectorMapperTest, FollowsSourcesWhoseElementsMove)
    {
        // Growing from 3 to 64 streams moves the elements to new storage. A mapper that had kept
        // element addresses would now point at freed memory, while a source and an index still
        // find the stream.
        m_A.m_Streams.resize(64);
        m_A.m_Streams[1].SetChannel(42);
        EXPECT_EQ(&m_Mapper.GetItem(0), &m_A.m_Streams[1]);
        EXPECT_EQ(m_Mapper.GetItem(0).GetChannel(), 42);
    }

    TEST_F(VectorMapperTest, GrowingKeepsItemsAndAddsNullOnes)
    {
        // Going from 2 to 4 entries must carry over the old pairs and set the new ones to a null
        // source and index 0. The new entries are inspected in the map and not fetched as items,
        // since they name no source.
        m_Mapper.m_Map.SetCount(4, false);
        EXPECT_EQ(m_Mapper.GetCount(), 4);
        EXPECT_EQ(m_Mapper.m_Map[0].m_Source, &m_A);
        EXPECT_EQ(m_Mapper.m_Map[1].m_Index, 0);
        for (int i = 2; i < 4; ++i)
        {
            EXPECT_EQ(m_Mapper.m_Map[i].m_Source, nullptr);
            EXPECT_EQ(m_Mapper.m_Map[i].m_Index, 0);
        }
    }

    TEST(VectorMapperDefaultTest, StartsEmpty)
    {
        const StreamMapper mapper;
        EXPECT_EQ(mapper.GetCount(), 0);
    }
} // namespace VectorMapperTest
