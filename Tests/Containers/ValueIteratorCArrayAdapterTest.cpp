// A fixed C array of texts walked as a value iterator.

#include "Pellam/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Pellam/Core/CCharString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ValueIteratorCArrayAdapterTest
{
    using Pellam::Containers::TConstValueIteratorCArrayAdapter;
    using Pellam::Core::CCharString;
    using CTextsIterator = TConstValueIteratorCArrayAdapter<const char*, CCharString>;

    std::vector<std::string> Walk(CTextsIterator& iterator)
    {
        std::vector<std::string> texts;
        for (iterator.MoveToFirst(); !iterator.IsAtEnd(); iterator.MoveToNext())
            texts.emplace_back(iterator.GetValue());
        return texts;
    }

    TEST(ValueIteratorCArrayAdapter, WalksTheArrayInOrderAsTexts)
    {
        const CCharString texts[] = {CCharString("left"), CCharString(""), CCharString("right")};
        CTextsIterator iterator(texts, 3);
        EXPECT_TRUE(iterator.IsAtEnd()) << "a new iterator stands at the end";
        EXPECT_EQ(Walk(iterator), (std::vector<std::string>{"left", "", "right"}));
        EXPECT_EQ(Walk(iterator), (std::vector<std::string>{"left", "", "right"})) << "and again";
        EXPECT_EQ(iterator.GetValue(), nullptr);
        iterator.MoveToNext();
        EXPECT_TRUE(iterator.IsAtEnd()) << "past the end it stays there";

        CTextsIterator part(texts, 2);
        EXPECT_EQ(Walk(part), (std::vector<std::string>{"left", ""}));
    }

    TEST(ValueIteratorCArrayAdapter, EmptyArraysAndTheEndPosition)
    {
        const CCharString one[] = {CCharString("only")};
        struct CCase
        {
            const char* m_Name;
            const CCharString* m_Array;
            int m_Count;
        };
        for (const CCase& test : {CCase{"count 0", one, 0}, CCase{"negative count", one, -3},
                                  CCase{"null array", nullptr, 5}})
        {
            SCOPED_TRACE(test.m_Name);
            CTextsIterator iterator(test.m_Array, test.m_Count);
            iterator.MoveToFirst();
            EXPECT_TRUE(iterator.IsAtEnd());
            EXPECT_EQ(iterator.GetValue(), nullptr);
        }

        CTextsIterator iterator(one, 1);
        iterator.MoveToFirst();
        EXPECT_STREQ(iterator.GetValue(), "only");
        iterator.MoveToEnd();
        EXPECT_TRUE(iterator.IsAtEnd());
        iterator.MoveToNext();
        EXPECT_TRUE(iterator.IsAtEnd()) << "MoveToNext leaves the end where it is";
        iterator.MoveToFirst();
        EXPECT_STREQ(iterator.GetValue(), "only");
    }
} // namespace ValueIteratorCArrayAdapterTest
