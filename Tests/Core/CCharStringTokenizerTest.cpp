#include "Pellam/Core/CCharStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CCharStringTokenizerTest
{
    using Pellam::Core::CCharString;
    using Pellam::Core::CCharStringTokenizer;

    using Fields = std::vector<std::string>;

    Fields WalkForwards(const CCharString& source, char separator)
    {
        Fields fields;
        CCharStringTokenizer tokenizer(source, separator);
        for (tokenizer.First(); !tokenizer.IsAtEnd(); tokenizer.Next())
            fields.emplace_back(tokenizer.GetToken().GetCString());
        EXPECT_EQ(tokenizer.GetToken().GetLength(), 0) << "an ended walk has an empty token";
        return fields;
    }

    Fields WalkBackwards(const CCharString& source, char separator)
    {
        Fields fields;
        CCharStringTokenizer tokenizer(source, separator);
        for (tokenizer.MoveToLast(); !tokenizer.IsAtEnd(); tokenizer.Previous())
            fields.emplace_back(tokenizer.GetToken().GetCString());
        EXPECT_EQ(tokenizer.GetToken().GetLength(), 0);
        return fields;
    }

    struct WalkCase
    {
        const char* source;
        char separator;
        Fields forwards;
        Fields backwards;
    };

    TEST(CharStringTokenizerTest, WalksBothWays)
    {
        const WalkCase cases[] = {
            {"a;b", ';', {"a", "b"}, {"b", "a"}},
            {";a", ';', {"", "a"}, {"a", ""}},
            {"a;", ';', {"a", ""}, {"", "a"}},
            {"a;;b", ';', {"a", "", "b"}, {"b", "", "a"}},
            {";a;;b;", ';', {"", "a", "", "b", ""}, {"", "b", "", "a", ""}},
            {";", ';', {"", ""}, {"", ""}},
            {"single", ';', {"single"}, {"single"}},
            {"Band 1/Gain", '/', {"Band 1", "Gain"}, {"Gain", "Band 1"}},
            {"", ';', {}, {}},
        };
        for (const WalkCase& c : cases)
        {
            const CCharString source(c.source);
            EXPECT_EQ(WalkForwards(source, c.separator), c.forwards) << '"' << c.source << '"';
            EXPECT_EQ(WalkBackwards(source, c.separator), c.backwards) << '"' << c.source << '"';
        }
    }

    class TurningTokenizerTest : public ::testing::Test
    {
    protected:
        std::string Token() { return m_Tokenizer.GetToken().GetCString(); }

        const CCharString m_Source{"a;b;c;d"};
        CCharStringTokenizer m_Tokenizer{m_Source, ';'};
    };

    TEST_F(TurningTokenizerTest, NextAfterPreviousYieldsTheFieldAfterIt)
    {
        m_Tokenizer.MoveToLast();
        EXPECT_EQ(Token(), "d");
        m_Tokenizer.Previous();
        m_Tokenizer.Previous();
        EXPECT_EQ(Token(), "b");
        m_Tokenizer.Next();
        EXPECT_EQ(Token(), "c");
        m_Tokenizer.Next();
        EXPECT_EQ(Token(), "d");
        m_Tokenizer.Next();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
    }

    TEST_F(TurningTokenizerTest, PreviousAfterNextYieldsTheFieldBeforeIt)
    {
        m_Tokenizer.First();
        m_Tokenizer.Next();
        m_Tokenizer.Next();
        EXPECT_EQ(Token(), "c");
        m_Tokenizer.Previous();
        EXPECT_EQ(Token(), "b");
        m_Tokenizer.Previous();
        EXPECT_EQ(Token(), "a");
        m_Tokenizer.Previous();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
    }

    TEST_F(TurningTokenizerTest, TurningOnTheFirstFieldEnds)
    {
        m_Tokenizer.First();
        m_Tokenizer.Previous();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
        EXPECT_EQ(Token(), "");
    }

    TEST_F(TurningTokenizerTest, AnEndedWalkStaysEndedUntilRestarted)
    {
        m_Tokenizer.First();
        m_Tokenizer.MoveToEnd();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
        m_Tokenizer.Previous();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
        m_Tokenizer.Next();
        EXPECT_TRUE(m_Tokenizer.IsAtEnd());
        EXPECT_EQ(Token(), "");

        m_Tokenizer.First();
        EXPECT_FALSE(m_Tokenizer.IsAtEnd());
        EXPECT_EQ(Token(), "a");
        m_Tokenizer.MoveToLast();
        EXPECT_EQ(Token(), "d");
    }
} // namespace CCharStringTokenizerTest
