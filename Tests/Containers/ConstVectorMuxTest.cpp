#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TConstVectorMux.h"

#include <gtest/gtest.h>

#include <vector>

namespace ConstVectorMuxTest
{
    using Pellam::Containers::IConstVector;
    using Pellam::Containers::TConstVectorMux;

    class CNumbers : public IConstVector<int>
    {
    public:
        explicit CNumbers(std::vector<int> items) : m_Items(std::move(items)) {}
        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const int& GetItem(int index) const override { return m_Items[static_cast<std::size_t>(index)]; }
        std::vector<int> m_Items;
    };

    std::vector<int> Items(const IConstVector<int>& vector)
    {
        std::vector<int> items;
        for (int i = 0; i < vector.GetCount(); ++i)
            items.push_back(vector.GetItem(i));
        return items;
    }

    TEST(ConstVectorMuxTest, ShowsTheFirstVectorThenTheSecondAndFollowsTheirSizes)
    {
        CNumbers first({1});
        CNumbers second({7, 8, 9});
        const TConstVectorMux<int> mux(&first, &second);
        EXPECT_EQ((std::vector<int>{1, 7, 8, 9}), Items(mux));
        // The items are the vectors' own.
        EXPECT_EQ(&second.m_Items[2], &mux.GetItem(3));
        second.m_Items.push_back(10);
        first.m_Items.clear();
        EXPECT_EQ((std::vector<int>{7, 8, 9, 10}), Items(mux));
    }

    TEST(ConstVectorMuxTest, MissingVectorsHaveNoItems)
    {
        CNumbers only({4, 5});
        const struct
        {
            const IConstVector<int>* first;
            const IConstVector<int>* second;
            std::vector<int> expected;
        } cases[] = {
            {nullptr, nullptr, {}},
            {&only, nullptr, {4, 5}},
            {nullptr, &only, {4, 5}},
        };
        for (const auto& c : cases)
        {
            TConstVectorMux<int> mux;
            mux.SetVectors(c.first, c.second);
            EXPECT_EQ(c.expected, Items(mux));
        }
    }
} // namespace ConstVectorMuxTest
