// The model state as a record: its serialized form, the version gates, reading over existing content, sorting,
// copies that share objects, and the binding of property initialisers.

#include "AppEngine/ModelStateTestSupport.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <charconv>
#include <ostream>
#include <string>
#include <vector>

namespace ModelStateTest
{
    using namespace ModelStateTestSupport;
    using Pellam::Serialization::CMemDataObject;

    // Every write in order, with its type: "name:i=5", "name:d=0.5", "name:s=text", "name:o={...}".
    class COrderedRecorder : public Pellam::Serialization::IWriteDataStream
    {
    public:
        std::string m_Text;

        bool WriteBool(const char* n, const bool& v) override { return Put(n, "b", v ? "1" : "0"); }
        bool WriteInt32(const char* n, const std::int32_t& v) override { return Put(n, "i", std::to_string(v)); }
        bool WriteInt64(const char* n, const std::int64_t& v) override { return Put(n, "l", std::to_string(v)); }
        bool WriteFloat(const char* n, const float& v) override { return Put(n, "f", Number(v)); }
        bool WriteDouble(const char* n, const double& v) override { return Put(n, "d", Number(v)); }
        bool WriteString(const char* n, const char* v) override { return Put(n, "s", v != nullptr ? v : "<null>"); }
        bool WriteBytes(const char* n, const void*, std::int32_t s) override { return Put(n, "x", std::to_string(s)); }
        bool WriteObject(const char* n, const Pellam::Serialization::ISerialize& object) override
        {
            COrderedRecorder nested;
            const bool ok = object.SerializeTo(nested);
            Put(n, "o", "{" + nested.m_Text + "}");
            return ok;
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        bool Put(const char* name, const char* type, const std::string& value)
        {
            if (!m_Text.empty())
                m_Text += ";";
            m_Text += std::string(name) + ":" + type + "=" + value;
            return true;
        }

        template <class T> static std::string Number(T value)
        {
            char digits[64];
            const auto result = std::to_chars(digits, digits + sizeof(digits), value);
            return std::string(digits, result.ptr);
        }
    };

    std::string Record(const CModelState& state)
    {
        COrderedRecorder recorder;
        state.SerializeTo(recorder);
        return recorder.m_Text;
    }

    // One element of every list, each named name; the nested states hold a parameter of that name.
    void FillEveryList(CModelState& state, const char* name, double number)
    {
        state.m_params.emplace_back(name, number);
        state.m_curves.emplace_back(name, new Pellam::Math::CConstantFunction(number));
        state.m_surfaces.emplace_back(name, new Pellam::Math::CConstantBinaryFunction(number));
        state.m_strings.emplace_back(name, name);
        state.m_properties.emplace_back(name, new CLevelValue(static_cast<std::int32_t>(number)));
        state.m_collectionCounts.emplace_back(name, static_cast<std::int32_t>(number));
        state.m_groups.emplace_back().m_name = name;
        state.m_groups.back().m_value.m_params.emplace_back(name, number);
        state.m_meta.emplace_back().m_name = name;
        state.m_meta.back().m_value.m_params.emplace_back(name, number);
    }

    // The first name of each list, in the order params, curves, surfaces, strings, collectionCounts, properties,
    // groups, meta; "-" for an empty list.
    std::vector<std::string> FirstNames(const CModelState& state)
    {
        auto first = [](const auto& list) {
            return list.empty() ? std::string("-") : std::string(list.front().GetName());
        };
        return {
            first(state.m_params),           first(state.m_curves),     first(state.m_surfaces), first(state.m_strings),
            first(state.m_collectionCounts), first(state.m_properties), first(state.m_groups),   first(state.m_meta)};
    }

    class ModelStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override { RegisterLevelValue(); }
    };

    // ---- The serialized form.

    TEST_F(ModelStateTest, TheGainAndBandExampleIsWrittenExactlyInItsStoredForm)
    {
        CModelState state;
        state.m_params.emplace_back("gain", 0.5);
        CModelState::CStateElement& band = state.m_groups.emplace_back();
        band.m_name = "band1";
        band.m_value.m_strings.emplace_back("label", "Low");

        EXPECT_EQ(Record(state), "version:i=5;"
                                 "params:o={pCount:i=1;p0:o={name:s=gain;value:d=0.5}};"
                                 "groups:o={gCount:i=1;g0:o={name:s=band1;value:o={version:i=5;"
                                 "strings:o={sCount:i=1;s0:o={name:s=label;value:s=Low}}}}}");

        bool written = false;
        EXPECT_EQ(ToXml(state, &written), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><state version=\"5\">"
                                          "<params pCount=\"1\"><p0 name=\"gain\" value=\"0.5\"/></params>"
                                          "<groups gCount=\"1\"><g0 name=\"band1\"><value version=\"5\">"
                                          "<strings sCount=\"1\"><s0 name=\"label\" value=\"Low\"/></strings>"
                                          "</value></g0></groups></state></Root>");
        EXPECT_TRUE(written);
    }

    TEST_F(ModelStateTest, EveryListIsWrittenUnderItsNameAndPrefixInTheFixedOrder)
    {
        CModelState state;
        FillEveryList(state, "x", 2.0);
        const std::string text = Record(state);
        const char* expectedOrder[] = {"version:i=5",
                                       "params:o={pCount:i=1;p0:",
                                       "curves:o={cCount:i=1;c0:",
                                       "surfaces:o={sCount:i=1;s0:",
                                       "strings:o={sCount:i=1;s0:o={name:s=x;value:s=x}}",
                                       "collectionCounts:o={cCount:i=1;c0:o={name:s=x;value:i=2}}",
                                       "properties:o={pCount:i=1;p0:",
                                       "groups:o={gCount:i=1;g0:",
                                       "meta:o={mCount:i=1;m0:"};
        std::size_t position = 0;
        for (const char* part : expectedOrder)
        {
            const std::size_t found = text.find(part, position);
            ASSERT_NE(found, std::string::npos) << part << " after " << position << " in " << text;
            position = found + 1;
        }
        // A typed pointer: the polymorphic member form, "isNull" first.
        EXPECT_NE(text.find("curves:o={cCount:i=1;c0:o={name:s=x;value:o={isNull:b=0;type:s={"), std::string::npos);
    }

    TEST_F(ModelStateTest, ANullCurveIsWrittenAsTheNullMemberAndReadBackAsNull)
    {
        CModelState state;
        state.m_curves.emplace_back("empty", nullptr);
        EXPECT_NE(Record(state).find("c0:o={name:s=empty;value:o={isNull:b=1}}"), std::string::npos);

        CModelState read;
        read.m_curves.emplace_back("empty", new Pellam::Math::CConstantFunction(3.0));
        ASSERT_TRUE(FromXml(ToXml(state), read));
        ASSERT_EQ(read.m_curves.size(), 1u);
        EXPECT_EQ(read.m_curves.front().GetObject(), nullptr);
    }

    TEST_F(ModelStateTest, AnEmptyStateWritesOnlyItsVersionAndReadingItEmptiesAFilledState)
    {
        const CModelState empty;
        EXPECT_EQ(Record(empty), "version:i=5");

        CModelState filled;
        FillEveryList(filled, "old", 1.0);
        ASSERT_TRUE(FromXml(ToXml(empty), filled));
        EXPECT_EQ(FirstNames(filled), std::vector<std::string>(8, "-"));
    }

    // ---- Round trips.

    struct CStoreCase
    {
        const char* m_Name;
        bool m_ThroughXml;

        friend void PrintTo(const CStoreCase& c, std::ostream* out) { *out << c.m_Name; }
    };

    class ModelStateRoundTrip : public ModelStateTest, public ::testing::WithParamInterface<CStoreCase>
    {
    protected:
        bool Travel(const CModelState& source, CModelState& target)
        {
            if (GetParam().m_ThroughXml)
                return FromXml(ToXml(source), target);
            CMemDataObject memory;
            if (!memory.WriteObject("state", source))
                return false;
            return memory.ReadObject("state", target);
        }
    };

    TEST_P(ModelStateRoundTrip, EveryKindOfElementComesBackWithItsNameAndValue)
    {
        CModelState source;
        source.m_params.emplace_back("gain", -12.25);
        source.m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(0.125));
        source.m_surfaces.emplace_back("map", new Pellam::Math::CConstantBinaryFunction(7.5));
        source.m_strings.emplace_back("label", "Low & \"mid\" <band>");
        source.m_strings.emplace_back("empty", "");
        source.m_properties.emplace_back("sample", new CLevelValue(42));
        source.m_collectionCounts.emplace_back("bands.count", 4);
        CModelState::CStateElement& group = source.m_groups.emplace_back();
        group.m_name = "band1";
        group.m_value.m_params.emplace_back("freq", 440.0);
        CModelState::CStateElement& meta = source.m_meta.emplace_back();
        meta.m_name = "gain.meta";
        meta.m_value.m_params.emplace_back("locked", 1.0);
        source.SortByName();

        CModelState target;
        ASSERT_TRUE(Travel(source, target));
        EXPECT_EQ(Record(target), Record(source));
        ASSERT_EQ(target.m_curves.size(), 1u);
        EXPECT_NE(target.m_curves.front().GetObject(), source.m_curves.front().GetObject());
        EXPECT_EQ(ConstantOf(target.m_curves.front().GetObject()), 0.125);
        ASSERT_NE(AsLevel(target.m_properties.front().GetObject()), nullptr);
        EXPECT_EQ(AsLevel(target.m_properties.front().GetObject())->m_Level, 42);
        EXPECT_EQ(std::string(Find(target.m_strings, "label")->GetValue()), "Low & \"mid\" <band>");
        EXPECT_EQ(std::string(Find(target.m_strings, "empty")->GetValue()), "");
    }

    INSTANTIATE_TEST_SUITE_P(Stores, ModelStateRoundTrip,
                             ::testing::Values(CStoreCase{"Memory", false}, CStoreCase{"XmlText", true}),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    // ---- Versions.

    struct CVersionCase
    {
        const char* m_Name;
        // Absent when not set.
        bool m_HasVersion;
        std::int32_t m_Version;
        bool m_Incremental;
        // The first name of each list after reading ("new" read, "old" kept).
        std::vector<std::string> m_Expected;

        friend void PrintTo(const CVersionCase& c, std::ostream* out) { *out << c.m_Name; }
    };

    class ModelStateVersion : public ModelStateTest, public ::testing::WithParamInterface<CVersionCase>
    {};

    TEST_P(ModelStateVersion, ListsThatTheStoredVersionPredatesAreLeftInPlace)
    {
        CModelState stored;
        FillEveryList(stored, "new", 3.0);
        CMemDataObject inner;
        ASSERT_TRUE(stored.SerializeTo(inner));
        if (GetParam().m_HasVersion)
            inner.WriteInt32("version", GetParam().m_Version);
        else
            inner.RemoveAttribute("version");

        CModelState state;
        FillEveryList(state, "old", 1.0);
        bool read;
        if (GetParam().m_Incremental)
        {
            const MemDataTest::CIncrementalView view(inner);
            read = state.DeSerializeFrom(view);
        }
        else
            read = state.DeSerializeFrom(inner);
        EXPECT_TRUE(read);
        EXPECT_EQ(FirstNames(state), GetParam().m_Expected);
        EXPECT_EQ(state.m_bIncremental, GetParam().m_Incremental);
    }

    const std::string kNew = "new";
    const std::string kOld = "old";

    INSTANTIATE_TEST_SUITE_P(
        Gates, ModelStateVersion,
        ::testing::Values(CVersionCase{"Missing", false, 0, false, {kNew, kNew, kNew, kNew, kOld, kOld, kOld, kOld}},
                          CVersionCase{"Negative", true, -3, false, {kNew, kNew, kNew, kNew, kOld, kOld, kOld, kOld}},
                          CVersionCase{"One", true, 1, false, {kNew, kNew, kNew, kNew, kOld, kOld, kOld, kOld}},
                          CVersionCase{"Two", true, 2, false, {kNew, kNew, kNew, kNew, kNew, kOld, kOld, kOld}},
                          CVersionCase{"Three", true, 3, false, {kNew, kNew, kNew, kNew, kNew, kNew, kOld, kOld}},
                          CVersionCase{"Four", true, 4, false, {kNew, kNew, kNew, kNew, kNew, kNew, kNew, kOld}},
                          CVersionCase{"Five", true, 5, false, std::vector<std::string>(8, kNew)},
                          // A later version is read like the latest known one, not refused.
                          CVersionCase{"Nine", true, 9, false, std::vector<std::string>(8, kNew)},
                          CVersionCase{"OneIncremental", true, 1, true, std::vector<std::string>(8, kNew)},
                          CVersionCase{"MissingIncremental", false, 0, true, std::vector<std::string>(8, kNew)}),
        [](const auto& info) { return std::string(info.param.m_Name); });

    TEST_F(ModelStateTest, AnAbsentListIsEmptiedOnAFullStreamAndKeptOnAnIncrementalOne)
    {
        // Version 1 with parameters only: the properties are gated on a full stream, read (absent) otherwise.
        CModelState onlyParams;
        onlyParams.m_params.emplace_back("p", 2.0);
        CMemDataObject written;
        ASSERT_TRUE(onlyParams.SerializeTo(written));
        written.WriteInt32("version", 1);

        for (const bool incremental : {false, true})
        {
            SCOPED_TRACE(incremental ? "incremental" : "full");
            CModelState state;
            FillEveryList(state, "old", 1.0);
            const MemDataTest::CIncrementalView view(written);
            const bool read = incremental ? state.DeSerializeFrom(view) : state.DeSerializeFrom(written);
            EXPECT_TRUE(read);
            const std::vector<std::string> expected =
                incremental ? std::vector<std::string>{"p", kOld, kOld, kOld, kOld, kOld, kOld, kOld}
                            : std::vector<std::string>{"p", "-", "-", "-", kOld, kOld, kOld, kOld};
            EXPECT_EQ(FirstNames(state), expected);
            EXPECT_EQ(state.m_params.size(), 1u);
        }
    }

    // ---- Reading over existing content.

    TEST_F(ModelStateTest, ReadElementsAreSortedByNameStablyWithTheEmptyNameFirst)
    {
        CMemDataObject stream;
        stream.WriteInt32("version", 5);
        auto params = MemDataTest::Writer([](Pellam::Serialization::IWriteDataStream& list) {
            const std::pair<const char*, double> items[] = {{"z", 1.0}, {"a", 2.0}, {"z", 3.0}, {"", 4.0}, {"Z", 5.0}};
            bool ok = list.WriteInt32("pCount", 5);
            int index = 0;
            for (const auto& entry : items)
            {
                auto item = MemDataTest::Writer([&](Pellam::Serialization::IWriteDataStream& element) {
                    return element.WriteString("name", entry.first) && element.WriteDouble("value", entry.second);
                });
                ok = list.WriteObject(("p" + std::to_string(index++)).c_str(), item) && ok;
            }
            return ok;
        });
        ASSERT_TRUE(stream.WriteObject("params", params));

        CModelState state;
        ASSERT_TRUE(state.DeSerializeFrom(stream));
        EXPECT_EQ(NamesOf(state.m_params), (std::vector<std::string>{"", "Z", "a", "z", "z"}));
        std::vector<double> values;
        for (const auto& element : state.m_params)
            values.push_back(element.m_value);
        EXPECT_EQ(values, (std::vector<double>{4.0, 5.0, 2.0, 1.0, 3.0}));
    }

    TEST_F(ModelStateTest, SortByNameKeepsTheOrderOfEqualNamesInEveryList)
    {
        CModelState state;
        for (const char* name : {"b", "a", "b", "a"})
            FillEveryList(state, name, static_cast<double>(state.m_params.size()));
        state.SortByName();
        const std::vector<std::string> names{"a", "a", "b", "b"};
        EXPECT_EQ(NamesOf(state.m_params), names);
        EXPECT_EQ(NamesOf(state.m_curves), names);
        EXPECT_EQ(NamesOf(state.m_surfaces), names);
        EXPECT_EQ(NamesOf(state.m_strings), names);
        EXPECT_EQ(NamesOf(state.m_properties), names);
        EXPECT_EQ(NamesOf(state.m_collectionCounts), names);
        EXPECT_EQ(NamesOf(state.m_groups), names);
        EXPECT_EQ(NamesOf(state.m_meta), names);
        std::vector<double> order;
        for (const auto& element : state.m_params)
            order.push_back(element.m_value);
        EXPECT_EQ(order, (std::vector<double>{1.0, 3.0, 0.0, 2.0}));
        std::vector<double> curveOrder;
        for (const auto& element : state.m_curves)
            curveOrder.push_back(ConstantOf(element.GetObject()));
        EXPECT_EQ(curveOrder, order);
    }

    // One element's stream: "name" and "value" as given (null: absent).
    struct CElementCase
    {
        const char* m_Name;
        bool m_HasName;
        bool m_HasValue;
        bool m_Incremental;
        bool m_StringResult;
        bool m_ParamResult;

        friend void PrintTo(const CElementCase& c, std::ostream* out) { *out << c.m_Name; }
    };

    class ModelStateElement : public ModelStateTest, public ::testing::WithParamInterface<CElementCase>
    {};

    TEST_P(ModelStateElement, ATextElementFallsBackOnIncrementalStreamsANumberNever)
    {
        const CElementCase& c = GetParam();
        CMemDataObject stringItem;
        CMemDataObject paramItem;
        if (c.m_HasName)
        {
            stringItem.WriteString("name", "new");
            paramItem.WriteString("name", "new");
        }
        if (c.m_HasValue)
        {
            stringItem.WriteString("value", "text");
            paramItem.WriteDouble("value", 9.0);
        }
        const MemDataTest::CIncrementalView stringView(stringItem);
        const MemDataTest::CIncrementalView paramView(paramItem);

        CModelState::CStringElement text("old", "before");
        CModelState::CParamElement param("old", 1.0);
        EXPECT_EQ(c.m_Incremental ? text.DeSerializeFrom(stringView) : text.DeSerializeFrom(stringItem),
                  c.m_StringResult);
        EXPECT_EQ(c.m_Incremental ? param.DeSerializeFrom(paramView) : param.DeSerializeFrom(paramItem),
                  c.m_ParamResult);
        const char* expectedName = c.m_HasName ? "new" : "old";
        EXPECT_STREQ(text.GetName(), expectedName);
        EXPECT_STREQ(param.GetName(), expectedName);
        EXPECT_STREQ(text.GetValue(), c.m_HasValue ? "text" : "before");
        EXPECT_EQ(param.m_value, c.m_HasValue ? 9.0 : 1.0);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, ModelStateElement,
                             ::testing::Values(CElementCase{"Complete", true, true, false, true, true},
                                               CElementCase{"NoValueFull", true, false, false, false, false},
                                               CElementCase{"NoValueIncremental", true, false, true, true, false},
                                               CElementCase{"NoNameFull", false, true, false, false, false},
                                               CElementCase{"NoNameIncremental", false, true, true, true, false}),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    TEST_F(ModelStateTest, AStateReadFromAnIncrementalStreamSucceedsWhateverItsElementsGive)
    {
        // A parameter element without "value": its own read fails on any stream.
        CMemDataObject stream;
        stream.WriteInt32("version", 5);
        auto params = MemDataTest::Writer([](Pellam::Serialization::IWriteDataStream& list) {
            auto item = MemDataTest::Writer(
                [](Pellam::Serialization::IWriteDataStream& element) { return element.WriteString("name", "g"); });
            return list.WriteInt32("pCount", 1) && list.WriteObject("p0", item);
        });
        ASSERT_TRUE(stream.WriteObject("params", params));

        CModelState full;
        EXPECT_FALSE(full.DeSerializeFrom(stream));
        CModelState incremental;
        incremental.m_params.emplace_back("g", 1.0);
        const MemDataTest::CIncrementalView view(stream);
        EXPECT_TRUE(incremental.DeSerializeFrom(view));
        ASSERT_EQ(incremental.m_params.size(), 1u);
        EXPECT_EQ(incremental.m_params.front().m_value, 1.0);
    }

    TEST_F(ModelStateTest, AnUnreadableListFailsAFullReadButTheOtherListsAreStillRead)
    {
        CModelState source;
        source.m_params.emplace_back("p", 1.0);
        source.m_strings.emplace_back("s", "text");
        CMemDataObject stream;
        ASSERT_TRUE(source.SerializeTo(stream));
        // "curves" present but without its count.
        auto broken = MemDataTest::Writer([](Pellam::Serialization::IWriteDataStream&) { return true; });
        stream.WriteObject("curves", broken);

        CModelState state;
        state.m_curves.emplace_back("kept", nullptr);
        state.m_strings.emplace_back("z", "old");
        state.m_strings.emplace_back("a", "old");
        EXPECT_FALSE(state.DeSerializeFrom(stream));
        EXPECT_EQ(NamesOf(state.m_params), std::vector<std::string>{"p"});
        EXPECT_EQ(NamesOf(state.m_strings), std::vector<std::string>{"s"});
        EXPECT_EQ(NamesOf(state.m_curves), std::vector<std::string>{"kept"});
    }

    TEST_F(ModelStateTest, ATypedValueThatCannotBeReadBecomesNullOnlyOnAFullStream)
    {
        CMemDataObject item;
        item.WriteString("name", "eq");
        auto unknown = MemDataTest::Writer([](Pellam::Serialization::IWriteDataStream& member) {
            return member.WriteBool("isNull", false) &&
                   member.WriteString("type", "{00000000-0000-0000-0000-00000000DEAD}");
        });
        item.WriteObject("value", unknown);

        for (const bool incremental : {false, true})
        {
            SCOPED_TRACE(incremental ? "incremental" : "full");
            CModelState::CCurveElement curve("eq", new Pellam::Math::CConstantFunction(1.0));
            const MemDataTest::CIncrementalView view(item);
            EXPECT_EQ(incremental ? curve.DeSerializeFrom(view) : curve.DeSerializeFrom(item), incremental);
            // The runtime reader gives up the held object for an unknown class on any stream.
            EXPECT_EQ(curve.GetObject(), nullptr);
        }

        // Without any "value" an incremental stream keeps the object.
        CMemDataObject nameOnly;
        nameOnly.WriteString("name", "eq");
        const MemDataTest::CIncrementalView view(nameOnly);
        CModelState::CCurveElement kept("eq", new Pellam::Math::CConstantFunction(1.0));
        EXPECT_TRUE(kept.DeSerializeFrom(view));
        EXPECT_EQ(ConstantOf(kept.GetObject()), 1.0);
        EXPECT_FALSE(kept.DeSerializeFrom(nameOnly));
        EXPECT_EQ(kept.GetObject(), nullptr);
    }

    TEST_F(ModelStateTest, ReadingTakesTheStreamContextAndIncrementalFlag)
    {
        const Pellam::Containers::CNamedAttributes undo = ContextOf("Undo");
        CModelState state;
        state.m_context.SetValue("stale", "1");
        ASSERT_TRUE(FromXml(ToXml(CModelState()), state, true, &undo));
        EXPECT_STREQ(state.m_context.GetValue("ApplicativeContext"), "Undo");
        EXPECT_EQ(state.m_context.GetValue("stale"), nullptr);
        EXPECT_TRUE(state.m_bIncremental);

        ASSERT_TRUE(FromXml(ToXml(CModelState()), state, false, nullptr));
        EXPECT_EQ(state.m_context.GetCount(), 0);
        EXPECT_FALSE(state.m_bIncremental);
    }

    // ---- Copies.

    TEST_F(ModelStateTest, ACopySharesTheObjectsAndOutlivesItsSource)
    {
        auto source = std::make_unique<CModelState>();
        source->m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(2.0));
        source->m_surfaces.emplace_back("map", new Pellam::Math::CConstantBinaryFunction(3.0));
        source->m_properties.emplace_back("prop", new CLevelValue(4));
        source->m_groups.emplace_back().m_name = "g";
        source->m_groups.back().m_value.m_curves.emplace_back("inner", new Pellam::Math::CConstantFunction(5.0));
        source->m_context.SetValue("ApplicativeContext", "Preset");
        source->m_bIncremental = true;
        source->m_bPropertyValuesInitialized = true;

        const CModelState copy(*source);
        EXPECT_EQ(copy.m_curves.front().GetObject(), source->m_curves.front().GetObject());
        EXPECT_EQ(copy.m_surfaces.front().GetObject(), source->m_surfaces.front().GetObject());
        EXPECT_EQ(copy.m_properties.front().GetObject(), source->m_properties.front().GetObject());
        EXPECT_EQ(copy.m_groups.front().m_value.m_curves.front().GetObject(),
                  source->m_groups.front().m_value.m_curves.front().GetObject());
        EXPECT_EQ(copy.m_curves.front().GetObjectShareCount(), 2);
        EXPECT_STREQ(copy.m_context.GetValue("ApplicativeContext"), "Preset");
        EXPECT_TRUE(copy.m_bIncremental);
        EXPECT_TRUE(copy.m_bPropertyValuesInitialized);

        const int liveValues = CLevelValue::Live();
        source.reset();
        EXPECT_EQ(CLevelValue::Live(), liveValues);
        EXPECT_EQ(ConstantOf(copy.m_curves.front().GetObject()), 2.0);
        EXPECT_EQ(ConstantOf(copy.m_surfaces.front().GetObject()), 3.0);
        EXPECT_EQ(AsLevel(copy.m_properties.front().GetObject())->m_Level, 4);
        EXPECT_EQ(ConstantOf(copy.m_groups.front().m_value.m_curves.front().GetObject()), 5.0);
        EXPECT_EQ(copy.m_curves.front().GetObjectShareCount(), 1);
    }

    TEST_F(ModelStateTest, ReadingIntoACopyNeverChangesTheObjectsOfTheOriginal)
    {
        CModelState original;
        original.m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(1.0));
        original.m_surfaces.emplace_back("map", new Pellam::Math::CConstantBinaryFunction(1.0));
        original.m_properties.emplace_back("prop", new CLevelValue(1));
        original.m_groups.emplace_back().m_name = "g";
        original.m_groups.back().m_value.m_curves.emplace_back("inner", new Pellam::Math::CConstantFunction(1.0));
        const Pellam::Math::IFunction* originalCurve = original.m_curves.front().GetObject();

        // The same classes with other content: each object is read in place.
        CModelState stored;
        stored.m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(8.0));
        stored.m_surfaces.emplace_back("map", new Pellam::Math::CConstantBinaryFunction(8.0));
        stored.m_properties.emplace_back("prop", new CLevelValue(8));
        stored.m_groups.emplace_back().m_name = "g";
        stored.m_groups.back().m_value.m_curves.emplace_back("inner", new Pellam::Math::CConstantFunction(8.0));
        const std::string text = ToXml(stored);

        CModelState copy(original);
        ASSERT_TRUE(FromXml(text, copy));

        EXPECT_EQ(ConstantOf(copy.m_curves.front().GetObject()), 8.0);
        EXPECT_EQ(ConstantOf(copy.m_surfaces.front().GetObject()), 8.0);
        EXPECT_EQ(AsLevel(copy.m_properties.front().GetObject())->m_Level, 8);
        EXPECT_EQ(ConstantOf(copy.m_groups.front().m_value.m_curves.front().GetObject()), 8.0);

        EXPECT_EQ(original.m_curves.front().GetObject(), originalCurve);
        EXPECT_EQ(ConstantOf(original.m_curves.front().GetObject()), 1.0);
        EXPECT_EQ(ConstantOf(original.m_surfaces.front().GetObject()), 1.0);
        EXPECT_EQ(AsLevel(original.m_properties.front().GetObject())->m_Level, 1);
        EXPECT_EQ(ConstantOf(original.m_groups.front().m_value.m_curves.front().GetObject()), 1.0);
    }

    TEST_F(ModelStateTest, AnObjectHeldByOneStateOnlyIsReadInPlace)
    {
        CModelState state;
        state.m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(1.0));
        const Pellam::Math::IFunction* held = state.m_curves.front().GetObject();
        CModelState stored;
        stored.m_curves.emplace_back("eq", new Pellam::Math::CConstantFunction(6.0));
        ASSERT_TRUE(FromXml(ToXml(stored), state));
        EXPECT_EQ(state.m_curves.front().GetObject(), held);
        EXPECT_EQ(ConstantOf(held), 6.0);
    }

    // ---- Property initialisers.

    int CountInits(const CModelState& state, bool* allSet)
    {
        int count = 0;
        for (const auto& element : state.m_properties)
        {
            if (element.GetInit() != nullptr)
                ++count;
            else
                *allSet = false;
        }
        for (const auto& group : state.m_groups)
            count += CountInits(group.m_value, allSet);
        for (const auto& meta : state.m_meta)
            count += CountInits(meta.m_value, allSet);
        return count;
    }

    // Properties at the top, inside a group, inside a group of that group, and in a metadata state.
    CModelState NestedPropertyState()
    {
        CModelState state;
        state.m_properties.emplace_back("top", new CLevelValue(1));
        CModelState& outer = state.m_groups.emplace_back().m_value;
        outer.m_properties.emplace_back("outer", new CLevelValue(2));
        CModelState& inner = outer.m_groups.emplace_back().m_value;
        inner.m_properties.emplace_back("inner", new CLevelValue(3));
        state.m_meta.emplace_back().m_value.m_properties.emplace_back("meta", new CLevelValue(4));
        return state;
    }

    TEST_F(ModelStateTest, BindingAFactoryGivesEveryPropertyAtEveryLevelAnInitialiserOnce)
    {
        CTestInitFactory factory;
        CModelState state = NestedPropertyState();
        state.m_bPropertyValuesInitialized = true;

        state.SetPropertyInitFactory(&factory);
        bool allSet = true;
        EXPECT_EQ(CountInits(state, &allSet), 4);
        EXPECT_TRUE(allSet);
        EXPECT_EQ(factory.m_Log->m_Created, 4);
        EXPECT_EQ(state.m_groups.front().m_value.m_groups.front().m_value.m_pPropertyInitFactory, &factory);
        EXPECT_TRUE(state.m_bPropertyValuesInitialized);

        const auto* before = state.m_properties.front().GetInit();
        state.SetPropertyInitFactory(&factory);
        EXPECT_EQ(factory.m_Log->m_Created, 4);
        EXPECT_EQ(state.m_properties.front().GetInit(), before);

        // Unbinding drops the initialisers.
        state.SetPropertyInitFactory(nullptr);
        allSet = true;
        EXPECT_EQ(CountInits(state, &allSet), 0);
        EXPECT_EQ(factory.m_Log->m_Live, 0);
    }

    TEST_F(ModelStateTest, RenewingGivesFreshInitialisersAndMarksTheValuesUninitialised)
    {
        CTestInitFactory factory;
        CModelState state = NestedPropertyState();
        state.SetPropertyInitFactory(&factory);
        state.m_bPropertyValuesInitialized = true;
        const auto* before = state.m_properties.front().GetInit();

        state.RenewPropertyInits();
        EXPECT_FALSE(state.m_bPropertyValuesInitialized);
        EXPECT_EQ(factory.m_Log->m_Created, 8);
        EXPECT_EQ(factory.m_Log->m_Live, 4);
        EXPECT_NE(state.m_properties.front().GetInit(), before);

        // A factory that yields nothing clears them.
        factory.m_YieldsNothing = true;
        state.RenewPropertyInits();
        bool allSet = true;
        EXPECT_EQ(CountInits(state, &allSet), 0);
        EXPECT_EQ(factory.m_Log->m_Live, 0);
    }

    TEST_F(ModelStateTest, NestedStatesReadFromAStreamAreBoundBeforeTheirPropertiesAreRead)
    {
        const std::string text = ToXml(NestedPropertyState());
        CTestInitFactory factory;
        CModelState state(&factory);
        ASSERT_TRUE(FromXml(text, state));

        const CModelState& outer = state.m_groups.front().m_value;
        const CModelState& inner = outer.m_groups.front().m_value;
        EXPECT_EQ(outer.m_pPropertyInitFactory, &factory);
        EXPECT_EQ(inner.m_pPropertyInitFactory, &factory);
        EXPECT_EQ(state.m_meta.front().m_value.m_pPropertyInitFactory, &factory);
        // Every value was created by the reader and prepared by its element's initialiser before being read.
        const CModelState* levels[] = {&state, &outer, &inner, &state.m_meta.front().m_value};
        for (const CModelState* level : levels)
        {
            ASSERT_EQ(level->m_properties.size(), 1u);
            const CLevelValue* value = AsLevel(level->m_properties.front().GetObject());
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->m_Prepared, 1);
            EXPECT_NE(level->m_properties.front().GetInit(), nullptr);
        }
        EXPECT_EQ(AsLevel(inner.m_properties.front().GetObject())->m_Level, 3);
        // Reading does not mark the values initialised.
        EXPECT_FALSE(state.m_bPropertyValuesInitialized);
    }

    TEST_F(ModelStateTest, ClearEmptiesEverythingButKeepsTheFactory)
    {
        CTestInitFactory factory;
        CModelState state(&factory);
        FillEveryList(state, "x", 1.0);
        state.m_context.SetValue("ApplicativeContext", "Undo");
        state.m_bIncremental = true;
        state.m_bPropertyValuesInitialized = true;
        state.Clear();
        EXPECT_EQ(FirstNames(state), std::vector<std::string>(8, "-"));
        EXPECT_EQ(state.m_context.GetCount(), 0);
        EXPECT_FALSE(state.m_bIncremental);
        EXPECT_FALSE(state.m_bPropertyValuesInitialized);
        EXPECT_EQ(state.m_pPropertyInitFactory, &factory);
    }
} // namespace ModelStateTest
