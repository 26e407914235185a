#include "DataModel/ModelValueTestSupport.h"
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/ModelValueSerializer.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace ModelValueSerializerTest
{
    using DescriptionTest::TScopedListener;
    using ModelValueTest::CStore;
    using ModelValueTest::EStore;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::ModelValueDeSerializer;
    using Pellam::DataModel::ModelValueSerializer;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::Serialization::CMemDataObject;

    using ParamReader = ModelValueDeSerializer<ICaptureParam>;
    using StringReader = ModelValueDeSerializer<ICaptureString>;

    void SetRange(CCaptureParam& param, double min, double max, double defaultValue)
    {
        param.GetWritableInfo().SetMin(min);
        param.GetWritableInfo().SetMax(max);
        param.GetWritableInfo().SetDefault(defaultValue);
    }

    bool SameBits(double a, double b)
    {
        return std::memcmp(&a, &b, sizeof(double)) == 0;
    }

    class ParamSerializerTest : public testing::TestWithParam<EStore>
    {
    protected:
        ParamSerializerTest() : m_Store(GetParam())
        {
            SetRange(m_Source, -1e308, 1e308, 0.0);
            SetRange(m_Target, -1000.0, 1000.0, 2.5);
            m_Target.SetValue(-7.0);
        }

        CStore m_Store;
        CCaptureParam m_Source;
        CCaptureParam m_Target;
        ParamReader m_Reader{&m_Target};
    };

    TEST_P(ParamSerializerTest, RestoresTheSavedValueClampedToTheTargetRange)
    {
        // Digits that a short text form would lose, signed zero, extremes of the range and subnormals.
        const double values[] = {0.1,      -0.0,   1.0 / 3.0, 123.456789012345678, -999.9999999999999,
                                 4.9e-324, 1e-300, 1000.0,    1000.0000000000001,  -5e307};
        for (const double value : values)
        {
            CStore store(GetParam());
            m_Source.SetValue(value);
            const ModelValueSerializer<IConstCaptureParam> writer(&m_Source);
            ASSERT_TRUE(store.Save(writer)) << value;
            ASSERT_TRUE(store.Load(m_Reader, false)) << value;
            const double expected = std::fmin(std::fmax(value, -1000.0), 1000.0);
            EXPECT_TRUE(SameBits(m_Target.GetValue(), expected)) << value << " read back as " << m_Target.GetValue();
        }
    }

    TEST_P(ParamSerializerTest, AMissingValueResetsACompleteReadAndIsKeptByAnIncrementalOne)
    {
        TScopedListener<IEventProvider> changed(m_Target.GetValueChangedEvent());
        EXPECT_TRUE(m_Store.Load(m_Reader, true));
        EXPECT_EQ(m_Target.GetValue(), -7.0);
        EXPECT_EQ(changed.m_Count, 0);

        EXPECT_FALSE(m_Store.Load(m_Reader, false));
        EXPECT_EQ(m_Target.GetValue(), 2.5);
        EXPECT_EQ(changed.m_Count, 1);
    }

    TEST_P(ParamSerializerTest, AnIncrementalReadThatCarriesTheValueSetsIt)
    {
        m_Source.SetValue(42.0);
        const ModelValueSerializer<IConstCaptureParam> writer(&m_Source);
        ASSERT_TRUE(m_Store.Save(writer));
        EXPECT_TRUE(m_Store.Load(m_Reader, true));
        EXPECT_EQ(m_Target.GetValue(), 42.0);
    }

    INSTANTIATE_TEST_SUITE_P(Stores, ParamSerializerTest, testing::ValuesIn(ModelValueTest::kAllStores),
                             [](const testing::TestParamInfo<EStore>& info) {
                                 return ModelValueTest::NameOf(info.param);
                             });

    TEST(ParamSerializerTest, TheWritableSerializerWritesTheSameDouble)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 10.0, 1.0);
        param.SetValue(6.25);
        CMemDataObject stream;
        const ModelValueSerializer<ICaptureParam> writer(&param);
        Pellam::Serialization::CWriteDataStreamAttribute holder(stream, "p");
        ASSERT_TRUE(writer.SerializeValueTo(holder));
        double stored = 0.0;
        ASSERT_TRUE(stream.ReadDouble("p", stored));
        EXPECT_EQ(stored, 6.25);
    }

    // Data of another type than a double is treated as missing.
    TEST(ParamSerializerTest, AValueOfAnotherTypeIsTreatedAsMissing)
    {
        struct CCase
        {
            const char* m_Name;
            void (*m_Write)(CMemDataObject&);
        };
        const CCase cases[] = {
            {"text", [](CMemDataObject& s) { s.WriteString("value", "3.5"); }},
            {"float", [](CMemDataObject& s) { s.WriteFloat("value", 3.5f); }},
            {"int", [](CMemDataObject& s) { s.WriteInt32("value", 3); }},
            {"bytes", [](CMemDataObject& s) { s.WriteBytes("value", "\x01\x02", 2); }},
            {"object", [](CMemDataObject& s) { s.WriteObject("value", CMemDataObject()); }},
        };
        for (const CCase& c : cases)
        {
            CCaptureParam param;
            SetRange(param, 0.0, 10.0, 1.0);
            param.SetValue(9.0);
            ParamReader reader(&param);
            CMemDataObject stream;
            c.m_Write(stream);

            const Pellam::Serialization::CReadDataStreamAttribute full(stream, "value");
            EXPECT_FALSE(reader.DeSerializeValueFrom(full)) << c.m_Name;
            EXPECT_EQ(param.GetValue(), 1.0) << c.m_Name;

            param.SetValue(9.0);
            const MemDataTest::CIncrementalView view(stream);
            const Pellam::Serialization::CReadDataStreamAttribute incremental(view, "value");
            EXPECT_TRUE(reader.DeSerializeValueFrom(incremental)) << c.m_Name;
            EXPECT_EQ(param.GetValue(), 9.0) << c.m_Name;
        }
    }

    TEST(ParamSerializerTest, UnreadableXmlTextResetsToTheDefault)
    {
        const char* texts[] = {"", "<Root", "<Root><value>", "not xml at all", "<Root value=\"1\"></Other>"};
        for (const char* text : texts)
        {
            CCaptureParam param;
            SetRange(param, 0.0, 10.0, 1.0);
            param.SetValue(9.0);
            ParamReader reader(&param);
            Pellam::Serialization::CXmlDataObject document("Root", 0);
            document.LoadFromString(text, -1);
            const Pellam::Serialization::CReadDataStreamAttribute holder(document, "value");
            EXPECT_FALSE(reader.DeSerializeValueFrom(holder)) << text;
            EXPECT_EQ(param.GetValue(), 1.0) << text;
        }
    }

    TEST(ParamSerializerTest, AStoredNotANumberGivesTheMaximum)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 10.0, 1.0);
        ParamReader reader(&param);
        CMemDataObject stream;
        stream.WriteDouble("value", std::numeric_limits<double>::quiet_NaN());
        const Pellam::Serialization::CReadDataStreamAttribute holder(stream, "value");
        EXPECT_TRUE(reader.DeSerializeValueFrom(holder));
        EXPECT_EQ(param.GetValue(), 10.0);
    }

    class StringSerializerTest : public testing::TestWithParam<EStore>
    {
    protected:
        StringSerializerTest() : m_Target("current") { m_Target.GetWritableInfo().SetDefaultValue("the default"); }

        CCaptureString m_Target;
        StringReader m_Reader{&m_Target};
    };

    TEST_P(StringSerializerTest, RestoresTheSavedText)
    {
        const char* texts[] = {"",
                               "plain",
                               "  spaced  ",
                               "markup <a href=\"x\">&amp;</a> 'quoted'",
                               "\xc3\xbc\x6e\xc3\xaf\x63\xc3\xb8\x64\xc3\xa9 \xe2\x82\xac",
                               "1,5 and 2.5"};
        for (const char* text : texts)
        {
            CStore store(GetParam());
            CCaptureString source(text);
            const ModelValueSerializer<IConstCaptureString> writer(&source);
            ASSERT_TRUE(store.Save(writer)) << text;
            ASSERT_TRUE(store.Load(m_Reader, false)) << text;
            ASSERT_NE(m_Target.GetValue(), nullptr) << text;
            EXPECT_STREQ(m_Target.GetValue(), text);
            EXPECT_NE(m_Target.GetValue(), source.GetValue());
        }
    }

    TEST_P(StringSerializerTest, AMissingTextResetsACompleteReadAndIsKeptByAnIncrementalOne)
    {
        CStore store(GetParam());
        TScopedListener<IEventProvider> changed(m_Target.GetValueChangedEvent());
        EXPECT_TRUE(store.Load(m_Reader, true));
        EXPECT_STREQ(m_Target.GetValue(), "current");
        EXPECT_EQ(changed.m_Count, 0);

        EXPECT_FALSE(store.Load(m_Reader, false));
        EXPECT_STREQ(m_Target.GetValue(), "the default");
        EXPECT_EQ(changed.m_Count, 1);
    }

    INSTANTIATE_TEST_SUITE_P(Stores, StringSerializerTest, testing::ValuesIn(ModelValueTest::kAllStores),
                             [](const testing::TestParamInfo<EStore>& info) {
                                 return ModelValueTest::NameOf(info.param);
                             });

    TEST(StringSerializerTest, ANullTextTravelsAsNullInMemory)
    {
        CCaptureString source;
        source.SetValue(nullptr);
        CCaptureString target("x");
        CMemDataObject stream;
        const ModelValueSerializer<ICaptureString> writer(&source);
        Pellam::Serialization::CWriteDataStreamAttribute out(stream, "value");
        ASSERT_TRUE(writer.SerializeValueTo(out));
        StringReader reader(&target);
        const Pellam::Serialization::CReadDataStreamAttribute in(stream, "value");
        EXPECT_TRUE(reader.DeSerializeValueFrom(in));
        EXPECT_EQ(target.GetValue(), nullptr);
    }

    TEST(StringSerializerTest, AValueOfAnotherTypeIsTreatedAsMissing)
    {
        CCaptureString target("kept");
        target.GetWritableInfo().SetDefaultValue("fallback");
        StringReader reader(&target);
        CMemDataObject stream;
        stream.WriteDouble("value", 1.0);

        const MemDataTest::CIncrementalView view(stream);
        const Pellam::Serialization::CReadDataStreamAttribute incremental(view, "value");
        EXPECT_TRUE(reader.DeSerializeValueFrom(incremental));
        EXPECT_STREQ(target.GetValue(), "kept");

        const Pellam::Serialization::CReadDataStreamAttribute full(stream, "value");
        EXPECT_FALSE(reader.DeSerializeValueFrom(full));
        EXPECT_STREQ(target.GetValue(), "fallback");
    }
} // namespace ModelValueSerializerTest
