#include "Pellam/Containers/TConstValueIteratorMux.h"
#include "Pellam/Containers/TConstValueIteratorStdMux.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ChainedIteratorTest
{
    using Pellam::Containers::IConstValueIterator;
    using Pellam::Containers::TConstValueIteratorMux;
    using Pellam::Containers::TConstValueIteratorStdMux;
    using NamesIterator = IConstValueIterator<const char*>;

    // A list of names that counts its live instances, so the chained iterators' ownership shows.
    class CListIterator : public NamesIterator
    {
    public:
        static inline int s_Live = 0;

        explicit CListIterator(std::vector<const char*> names) : m_names(std::move(names)), m_index(m_names.size())
        {
            ++s_Live;
        }
        ~CListIterator() override { --s_Live; }

        bool IsAtEnd() const override { return m_index >= m_names.size(); }
        void MoveToEnd() override { m_index = m_names.size(); }
        void MoveToFirst() override { m_index = 0; }
        void MoveToNext() override
        {
            if (m_index < m_names.size())
                ++m_index;
        }
        const char* GetValue() const override { return m_names[m_index]; }

    private:
        std::vector<const char*> m_names;
        std::size_t m_index;
    };

    std::vector<std::string> Walk(NamesIterator& iterator)
    {
        std::vector<std::string> names;
        for (iterator.MoveToFirst(); !iterator.IsAtEnd(); iterator.MoveToNext())
            names.emplace_back(iterator.GetValue());
        return names;
    }

    class ChainedIteratorTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_liveAtStart = CListIterator::s_Live; }
        // Each chained iterator deletes every sub-iterator it was given.
        void TearDown() override { EXPECT_EQ(CListIterator::s_Live, m_liveAtStart); }

        int m_liveAtStart = 0;
    };

    struct CChainCase
    {
        const char* label;
        std::vector<std::vector<const char*>> lists;
        std::vector<std::string> expected;
    };

    const std::vector<CChainCase> kChainCases = {
        {"no sub-iterator", {}, {}},
        {"one empty", {{}}, {}},
        {"empty first, two names second", {{}, {"a", "b"}}, {"a", "b"}},
        {"names around empty ones", {{"a"}, {}, {}, {"b", "c"}, {}}, {"a", "b", "c"}},
        {"all empty", {{}, {}, {}}, {}},
        {"duplicates kept", {{"x"}, {"x"}}, {"x", "x"}},
    };

    TEST_F(ChainedIteratorTest, StdMuxWalksEverySubIteratorInOrderSkippingEmptyOnes)
    {
        for (const CChainCase& testCase : kChainCases)
        {
            SCOPED_TRACE(testCase.label);
            TConstValueIteratorStdMux<const char*> chain;
            for (const auto& list : testCase.lists)
                chain.Append(new CListIterator(list));
            EXPECT_TRUE(chain.IsAtEnd()) << "a new chain stands at its end";
            EXPECT_EQ(Walk(chain), testCase.expected);
            // A second walk starts afresh.
            EXPECT_EQ(Walk(chain), testCase.expected);
        }
    }

    TEST_F(ChainedIteratorTest, StdMuxMoveToEndAndMoveToNextAtTheEnd)
    {
        TConstValueIteratorStdMux<const char*> chain;
        chain.Append(new CListIterator({"a", "b"}));
        chain.Append(new CListIterator({"c"}));
        chain.Append(nullptr);
        chain.MoveToFirst();
        chain.MoveToNext();
        ASSERT_STREQ(chain.GetValue(), "b");
        chain.MoveToEnd();
        EXPECT_TRUE(chain.IsAtEnd());
        chain.MoveToNext();
        EXPECT_TRUE(chain.IsAtEnd()) << "moving on at the end stays there";
        chain.MoveToFirst();
        ASSERT_FALSE(chain.IsAtEnd());
        EXPECT_STREQ(chain.GetValue(), "a");
    }

    TEST_F(ChainedIteratorTest, MuxWalksFirstThenSecond)
    {
        const std::vector<CChainCase> cases = {
            {"both full", {{"a", "b"}, {"c"}}, {"a", "b", "c"}},
            {"first empty", {{}, {"c", "d"}}, {"c", "d"}},
            {"second empty", {{"a"}, {}}, {"a"}},
            {"both empty", {{}, {}}, {}},
        };
        for (const CChainCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.label);
            TConstValueIteratorMux<const char*> chain(new CListIterator(testCase.lists[0]),
                                                      new CListIterator(testCase.lists[1]));
            EXPECT_TRUE(chain.IsAtEnd()) << "a new chain stands at its end";
            EXPECT_EQ(Walk(chain), testCase.expected);
            EXPECT_EQ(Walk(chain), testCase.expected);
        }
    }

    TEST_F(ChainedIteratorTest, MuxMoveToEndEndsTheWalkFromEitherPart)
    {
        TConstValueIteratorMux<const char*> chain(new CListIterator({"a"}), new CListIterator({"b", "c"}));
        chain.MoveToFirst();
        chain.MoveToNext();
        ASSERT_STREQ(chain.GetValue(), "b");
        chain.MoveToEnd();
        EXPECT_TRUE(chain.IsAtEnd());

        // Moving on at the end stays there, whichever part was current, and on a chain never started.
        chain.MoveToFirst();
        chain.MoveToEnd();
        chain.MoveToNext();
        EXPECT_TRUE(chain.IsAtEnd());

        TConstValueIteratorMux<const char*> fresh(new CListIterator({"a"}), new CListIterator({"b"}));
        fresh.MoveToNext();
        EXPECT_TRUE(fresh.IsAtEnd());
    }
} // namespace ChainedIteratorTest
