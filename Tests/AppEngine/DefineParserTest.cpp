// Element definitions: defaults added to elements, chains of definitions, redefinition, and the stored form that
// sub-skins inherit.

#include "AppEngine/SkinBindingTestSupport.h"

#include "Pellam/AppEngine/CDefineParser.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DefineParserTest
{
    using Pellam::AppEngine::CDefineParser;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Containers::IConstNamedAttributes;
    using Pellam::CoreUtilities::CMemMessageLog;
    using SkinBindingTestSupport::MessageTexts;
    using Texts = std::vector<std::string>;
    using CPairs = std::map<std::string, std::string>;

    CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        CNamedAttributes attributes;
        for (const auto& [name, value] : values)
            attributes.SetValue(name, value);
        return attributes;
    }

    CPairs Pairs(const IConstNamedAttributes* attributes)
    {
        CPairs pairs;
        if (attributes == nullptr)
            return pairs;
        std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> names(attributes->CreateNamesIterator());
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            pairs[names->GetValue()] = attributes->GetValue(names->GetValue());
        return pairs;
    }

    TEST(DefineParser, AnElementOfADefinedNameKeepsItsOwnValuesAndGetsTheOtherDefaults)
    {
        CDefineParser parser;
        parser.Define("KNOB", Attributes({{"base_type", "IMAGE"}, {"width", "10"}, {"height", "20"}}));
        CNamedAttributes element = Attributes({{"width", "5"}});
        EXPECT_STREQ(parser.ExpandDefinition("KNOB", element), "IMAGE");
        EXPECT_EQ(Pairs(&element), (CPairs{{"base_type", "IMAGE"}, {"width", "5"}, {"height", "20"}}));
        EXPECT_STREQ(parser.GetBaseType("KNOB"), "IMAGE");

        CNamedAttributes other = Attributes({{"width", "5"}});
        EXPECT_EQ(parser.ExpandDefinition("IMAGE", other), nullptr);
        EXPECT_EQ(Pairs(&other), (CPairs{{"width", "5"}}));
        EXPECT_EQ(parser.GetBaseType("IMAGE"), nullptr);
    }

    TEST(DefineParser, ADefinitionOnAnotherGetsItsOwnDefaultsFirstThenThoseOfTheBase)
    {
        CDefineParser parser;
        parser.Define("A", Attributes({{"base_type", "IMAGE"}, {"color", "red"}, {"size", "1"}}));
        parser.Define("B", Attributes({{"base_type", "A"}, {"color", "blue"}}));
        CNamedAttributes element;
        const char* base = parser.ExpandDefinition("B", element);
        ASSERT_STREQ(base, "A");
        EXPECT_STREQ(parser.ExpandDefinition(base, element), "IMAGE");
        EXPECT_EQ(Pairs(&element), (CPairs{{"base_type", "A"}, {"color", "blue"}, {"size", "1"}}));
    }

    TEST(DefineParser, ARedefinitionWithoutABaseTypeLeavesTheNameUndefinedWithTheErrorThenTheWarning)
    {
        CMemMessageLog log;
        CDefineParser parser(&log);
        parser.Define("A", Attributes({{"base_type", "IMAGE"}}));
        EXPECT_EQ(log.GetMessageCount(), 0);
        parser.Define("A", Attributes({{"width", "3"}}));
        EXPECT_EQ(parser.GetBaseType("A"), nullptr);
        EXPECT_EQ(MessageTexts(log),
                  (Texts{"A: invalid definition, the mandatory 'base_type' attribute is not defined",
                         "A: this element has already been defined. The new definition overrides the previous one."}));
        EXPECT_EQ(log.GetMessages()[0].m_Type, 0);
        EXPECT_EQ(log.GetMessages()[1].m_Type, 1);

        log.Clear();
        parser.Define("B", Attributes({{"base_type", "B"}}));
        EXPECT_EQ(parser.GetBaseType("B"), nullptr);
        EXPECT_EQ(MessageTexts(log), Texts{"B: base_type cannot be the same as the defined element name."});

        log.Clear();
        parser.Define("C", Attributes({{"base_type", "IMAGE"}}));
        parser.Define("C", Attributes({{"base_type", "TEXT"}}));
        EXPECT_STREQ(parser.GetBaseType("C"), "TEXT");
        EXPECT_EQ(MessageTexts(log),
                  Texts{"C: this element has already been defined. The new definition overrides the previous one."});
    }

    TEST(DefineParser, UndefineRemovesADefinitionAndIgnoresAnUnknownName)
    {
        CMemMessageLog log;
        CDefineParser parser(&log);
        parser.Define("A", Attributes({{"base_type", "IMAGE"}}));
        parser.Undefine("never");
        parser.Undefine(nullptr);
        EXPECT_EQ(parser.GetDefinitionsCount(), 1);
        parser.Undefine("A");
        EXPECT_EQ(parser.GetBaseType("A"), nullptr);
        EXPECT_EQ(log.GetMessageCount(), 0);
        parser.Define("A", Attributes({{"base_type", "IMAGE"}}));
        parser.Clear();
        EXPECT_EQ(parser.GetDefinitionsCount(), 0);
    }

    TEST(DefineParser, DefinitionsWrittenAndReadBackAreEqual)
    {
        CDefineParser source;
        source.Define("A", Attributes({{"base_type", "IMAGE"}, {"color", "red"}}));
        source.Define("B", Attributes({{"base_type", "A"}, {"size", "2"}}));
        Pellam::Serialization::CMemDataObject data;
        ASSERT_TRUE(source.SerializeTo(data));

        CDefineParser copy;
        ASSERT_TRUE(copy.DeSerializeFrom(data));
        EXPECT_EQ(copy.GetDefinitionsCount(), 2);
        for (const char* name : {"A", "B"})
            EXPECT_EQ(Pairs(copy.GetDefinition(name)), Pairs(source.GetDefinition(name))) << name;
    }

    TEST(DefineParser, ReadingAddsToThePresentDefinitionsAndKeepsANameAlreadyDefined)
    {
        CDefineParser source;
        source.Define("A", Attributes({{"base_type", "IMAGE"}}));
        source.Define("B", Attributes({{"base_type", "TEXT"}}));
        Pellam::Serialization::CMemDataObject data;
        ASSERT_TRUE(source.SerializeTo(data));

        CDefineParser target;
        target.Define("A", Attributes({{"base_type", "KNOB"}}));
        target.Define("C", Attributes({{"base_type", "SLIDER"}}));
        ASSERT_TRUE(target.DeSerializeFrom(data));
        EXPECT_STREQ(target.GetBaseType("A"), "KNOB");
        EXPECT_STREQ(target.GetBaseType("B"), "TEXT");
        EXPECT_STREQ(target.GetBaseType("C"), "SLIDER");
    }

    TEST(DefineParser, TheCountDecidesTheReadAnEmptyTableIsReadAndAMissingCountIsNot)
    {
        CDefineParser parser;
        Pellam::Serialization::CMemDataObject empty;
        EXPECT_FALSE(parser.DeSerializeFrom(empty));

        CDefineParser none;
        Pellam::Serialization::CMemDataObject zero;
        ASSERT_TRUE(none.SerializeTo(zero));
        EXPECT_TRUE(parser.DeSerializeFrom(zero));

        Pellam::Serialization::CMemDataObject truncated;
        truncated.WriteInt32("itemsCount", 1);
        EXPECT_FALSE(parser.DeSerializeFrom(truncated));
        EXPECT_EQ(parser.GetDefinitionsCount(), 0);
    }
} // namespace DefineParserTest
