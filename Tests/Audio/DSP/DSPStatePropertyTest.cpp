#include "FilterPropertiesTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Audio/DSP/CDSPStateProperty.h"
#include "Pellam/Audio/DSP/CDSPStatePropertyValue.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DSPStatePropertyTest
{
    using Pellam::Audio::DSP::CDSPStateProperty;
    using Pellam::Audio::DSP::CDSPStatePropertyValue;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;

    const char* const kEmptyDocument = R"(<?xml version="1.0" encoding="UTF-8"?><Root/>)";

    // Tells whether the state is touched only while the lock is held.
    class CCountingLock : public Pellam::Core::ILock
    {
    public:
        void Lock() override
        {
            ++m_depth;
            ++m_locks;
        }
        void Unlock() override { --m_depth; }

        int m_depth = 0;
        int m_locks = 0;
    };

    struct CInner : public Pellam::Serialization::ISerializable
    {
        bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt32("x", m_x); }
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            return stream.ReadInt32("x", m_x) || stream.IsIncremental();
        }

        std::int32_t m_x = 0;
    };

    // A module state with one value of every kind a state is likely to hold.
    class CTestState : public Pellam::Serialization::ISerializable
    {
    public:
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            ++m_writes;
            m_lockedWhileWriting = m_lock == nullptr || m_lock->m_depth > 0;
            bool ok = stream.WriteInt32("level", m_level);
            ok = stream.WriteDouble("ratio", m_ratio) && ok;
            ok = stream.WriteString("label", m_label.c_str()) && ok;
            ok = stream.WriteBytes("blob", m_blob.data(), static_cast<std::int32_t>(m_blob.size())) && ok;
            return stream.WriteObject("inner", m_inner) && ok;
        }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            ++m_reads;
            m_lockedWhileReading = m_lock == nullptr || m_lock->m_depth > 0;
            const bool incremental = stream.IsIncremental();
            bool ok = stream.ReadInt32("level", m_level) || incremental;
            ok = (stream.ReadDouble("ratio", m_ratio) || incremental) && ok;
            char* label = nullptr;
            if (stream.ReadString("label", label))
                m_label = label != nullptr ? label : "";
            else
                ok = ok && incremental;
            delete[] label;
            void* data = nullptr;
            std::uint32_t size = 0;
            if (stream.ReadBytes("blob", data, size))
                m_blob.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
            delete[] static_cast<char*>(data);
            return (stream.ReadObject("inner", m_inner) || incremental) && ok;
        }

        bool operator==(const CTestState& other) const
        {
            return m_level == other.m_level && m_ratio == other.m_ratio && m_label == other.m_label &&
                   m_blob == other.m_blob && m_inner.m_x == other.m_inner.m_x;
        }

        std::int32_t m_level = 0;
        double m_ratio = 0.0;
        std::string m_label;
        std::vector<unsigned char> m_blob;
        CInner m_inner;

        CCountingLock* m_lock = nullptr;
        mutable int m_writes = 0;
        mutable bool m_lockedWhileWriting = false;
        int m_reads = 0;
        bool m_lockedWhileReading = false;
    };

    CTestState MakeState()
    {
        CTestState state;
        state.m_level = -7;
        state.m_ratio = 0.1;
        // Markup characters, so that the document inside the "data" text must be escaped to survive.
        state.m_label = R"(a <b> & "c" 'd')";
        state.m_blob = {0, 1, 0xFF, 0x3C, 0x26};
        state.m_inner.m_x = 42;
        return state;
    }

    // A module whose internal state is the given object, or none.
    class CStateFilter : public PellamTest::CInputsFilter
    {
    public:
        explicit CStateFilter(Pellam::Serialization::ISerializable* state)
            : CInputsFilter({}, {}, {}, {}, {}), m_state(state)
        {}

        Pellam::Serialization::ISerializable* GetInternalState() override { return m_state; }

    private:
        Pellam::Serialization::ISerializable* m_state;
    };

    // Counts an event's notifications.
    struct CCounter
    {
        void Count() { ++m_count; }
        int m_count = 0;
    };

    std::unique_ptr<IDynamicPropertyValue> NewValueFromFactory()
    {
        return std::unique_ptr<IDynamicPropertyValue>(static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(
            TTypeInfo<CDSPStatePropertyValue>::s_TypeID, TTypeInfo<IDynamicPropertyValue>::s_TypeID)));
    }

    const IWriteDataStream* WriteStreamOf(const IDynamicPropertyValue& value)
    {
        return static_cast<const IWriteDataStream*>(value.GetInterface(TTypeInfo<IWriteDataStream>::s_TypeID));
    }

    IReadDataStream* ReadStreamOf(IDynamicPropertyValue& value)
    {
        return static_cast<IReadDataStream*>(value.GetInterface(TTypeInfo<IReadDataStream>::s_TypeID));
    }

    // The stored "data" text of a value.
    std::string DataOf(const IDynamicPropertyValue& value)
    {
        CMemDataObject stored;
        EXPECT_TRUE(value.SerializeTo(stored));
        char* text = nullptr;
        EXPECT_TRUE(stored.ReadString("data", text));
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // A value whose document holds the given state.
    std::unique_ptr<CDSPStatePropertyValue> ValueHolding(const CTestState& state)
    {
        auto value = std::make_unique<CDSPStatePropertyValue>();
        const IWriteDataStream* stream = WriteStreamOf(*value);
        EXPECT_NE(stream, nullptr);
        if (stream != nullptr)
        {
            EXPECT_TRUE(state.SerializeTo(*const_cast<IWriteDataStream*>(stream)));
        }
        return value;
    }

    CTestState StateIn(CDSPStatePropertyValue& value)
    {
        CTestState state;
        IReadDataStream* stream = ReadStreamOf(value);
        EXPECT_NE(stream, nullptr);
        if (stream != nullptr)
        {
            EXPECT_TRUE(state.DeSerializeFrom(*stream));
        }
        return state;
    }

    TEST(DSPStatePropertyValueTest, TypeRecordAndFactoryCarryThePublishedIdentifiers)
    {
        EXPECT_STREQ(TTypeInfo<CDSPStatePropertyValue>::s_Name, "CDSPStatePropertyValue");
        EXPECT_STREQ(TTypeInfo<CDSPStatePropertyValue>::s_TypeID, "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}");
        EXPECT_STREQ(CDSPStatePropertyValue().GetTypeName(), "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}");

        const std::unique_ptr<IDynamicPropertyValue> made = NewValueFromFactory();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(dynamic_cast<CDSPStatePropertyValue*>(made.get()), nullptr);
        EXPECT_EQ(DataOf(*made), kEmptyDocument);
    }

    TEST(DSPStatePropertyValueTest, EachFormOfGetInterfaceGivesOnlyItsOwnStream)
    {
        CDSPStatePropertyValue value;
        const IDynamicPropertyValue& constValue = value;
        IDynamicPropertyValue& writableValue = value;
        const char* ids[] = {TTypeInfo<IWriteDataStream>::s_TypeID,       TTypeInfo<IReadDataStream>::s_TypeID,
                             TTypeInfo<CDSPStatePropertyValue>::s_TypeID, TTypeInfo<IDynamicPropertyValue>::s_TypeID,
                             "{CD005E7F-EAE4-446C-9C58-0792258FEE3B}",    nullptr};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(constValue.GetInterface(ids[i]) != nullptr, i == 0) << i;
            EXPECT_EQ(writableValue.GetInterface(ids[i]) != nullptr, i == 1) << i;
        }
    }

    TEST(DSPStatePropertyValueTest, ValuesNeverCompareEqualAndClonesCopyTheDocument)
    {
        const CTestState state = MakeState();
        const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(state);
        EXPECT_FALSE(value->IsEqual(*value));
        EXPECT_FALSE(CDSPStatePropertyValue().IsEqual(CDSPStatePropertyValue()));

        std::unique_ptr<IDynamicPropertyValue> clone(value->Clone());
        auto* typed = dynamic_cast<CDSPStatePropertyValue*>(clone.get());
        ASSERT_NE(typed, nullptr);
        EXPECT_FALSE(value->IsEqual(*clone));
        EXPECT_EQ(DataOf(*clone), DataOf(*value));
        EXPECT_TRUE(StateIn(*typed) == state);

        // The clone's document is its own.
        const CTestState other;
        EXPECT_TRUE(other.SerializeTo(*const_cast<IWriteDataStream*>(WriteStreamOf(*clone))));
        EXPECT_TRUE(StateIn(*value) == state);
    }

    struct CStoreCase
    {
        const char* name;
        bool xml;
        bool incremental;
    };

    class DSPStateRoundTripTest : public testing::TestWithParam<CStoreCase>
    {};

    // A module's state goes out through one property, through a data object (and for XML through its text),
    // and into another module through a second property.
    TEST_P(DSPStateRoundTripTest, StateTravelsFromModuleToModule)
    {
        const CStoreCase& param = GetParam();
        CTestState source = MakeState();
        CStateFilter sourceFilter(&source);
        CDSPStateProperty sourceProperty(&sourceFilter, nullptr);

        std::unique_ptr<IDynamicPropertyValue> read = NewValueFromFactory();
        ASSERT_NE(read, nullptr);
        if (param.xml)
        {
            CXmlDataObject document("Root", 0);
            ASSERT_TRUE(sourceProperty.GetValue().SerializeTo(document));
            char* text = nullptr;
            ASSERT_TRUE(document.SaveToString(text));
            CXmlDataObject loaded("Root", 0);
            const bool parsed = loaded.LoadFromString(text, -1);
            delete[] text;
            ASSERT_TRUE(parsed);
            const MemDataTest::CIncrementalView view(loaded);
            EXPECT_TRUE(read->DeSerializeFrom(param.incremental ? static_cast<const IReadDataStream&>(view)
                                                                : static_cast<const IReadDataStream&>(loaded)));
        }
        else
        {
            CMemDataObject document;
            ASSERT_TRUE(sourceProperty.GetValue().SerializeTo(document));
            const CMemDataObject copy(document);
            const MemDataTest::CIncrementalView view(copy);
            EXPECT_TRUE(read->DeSerializeFrom(param.incremental ? static_cast<const IReadDataStream&>(view)
                                                                : static_cast<const IReadDataStream&>(copy)));
        }

        CTestState target;
        CStateFilter targetFilter(&target);
        CDSPStateProperty targetProperty(&targetFilter, nullptr);
        targetProperty.SetValue(*read);
        EXPECT_TRUE(target == source);
        EXPECT_EQ(target.m_label, source.m_label);
        EXPECT_EQ(DataOf(targetProperty.GetValue()), DataOf(sourceProperty.GetValue()));
    }

    INSTANTIATE_TEST_SUITE_P(DataObjects, DSPStateRoundTripTest,
                             testing::Values(CStoreCase{"Mem", false, false}, CStoreCase{"MemIncremental", false, true},
                                             CStoreCase{"Xml", true, false}, CStoreCase{"XmlIncremental", true, true}),
                             [](const testing::TestParamInfo<CStoreCase>& info) { return info.param.name; });

    TEST(DSPStatePropertyValueTest, MissingDataClearsOnlyFromACompleteStream)
    {
        const CTestState state = MakeState();
        const CMemDataObject empty;

        const std::unique_ptr<CDSPStatePropertyValue> kept = ValueHolding(state);
        const MemDataTest::CIncrementalView view(empty);
        EXPECT_TRUE(kept->DeSerializeFrom(view));
        EXPECT_TRUE(StateIn(*kept) == state);

        const std::unique_ptr<CDSPStatePropertyValue> cleared = ValueHolding(state);
        EXPECT_FALSE(cleared->DeSerializeFrom(empty));
        EXPECT_EQ(DataOf(*cleared), kEmptyDocument);
    }

    // Stored states that are not a document: refused, and the document held so far stays usable and unchanged.
    TEST(DSPStatePropertyValueTest, MalformedDataIsRefusedAndTheDocumentKept)
    {
        std::string deep;
        for (int i = 0; i < 5000; ++i)
            deep += "<a>";
        const std::string binary("\x01\xff<\x80 Root", 9);
        const std::string texts[] = {
            "",   "not xml at all", "<Root><open></Root>", R"(<?xml version="1.0"?>)", "<Root a=\"1\" a=\"2\"/>",
            deep, binary,           "<!-- only -->"};
        const CTestState state = MakeState();
        for (const std::string& text : texts)
        {
            for (const bool incremental : {false, true})
            {
                CMemDataObject stored;
                ASSERT_TRUE(stored.WriteString("data", text.c_str()));
                const MemDataTest::CIncrementalView view(stored);
                const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(state);
                const std::string before = DataOf(*value);
                const bool read = value->DeSerializeFrom(incremental ? static_cast<const IReadDataStream&>(view)
                                                                     : static_cast<const IReadDataStream&>(stored));
                EXPECT_EQ(read, incremental) << text.substr(0, 40);
                EXPECT_EQ(DataOf(*value), before) << text.substr(0, 40);
                EXPECT_TRUE(StateIn(*value) == state) << text.substr(0, 40);
            }
        }

        // "data" of another type counts as missing.
        CMemDataObject wrongType;
        ASSERT_TRUE(wrongType.WriteInt32("data", 5));
        const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(state);
        EXPECT_FALSE(value->DeSerializeFrom(wrongType));
        EXPECT_EQ(DataOf(*value), kEmptyDocument);
    }

    TEST(DSPStatePropertyValueTest, AnyParsedDocumentReplacesTheHeldOne)
    {
        CMemDataObject stored;
        ASSERT_TRUE(stored.WriteString("data", R"(<?xml version="1.0" encoding="UTF-8"?><Root level="3"/>)"));
        const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(MakeState());
        EXPECT_TRUE(value->DeSerializeFrom(stored));
        std::int32_t level = 0;
        EXPECT_TRUE(ReadStreamOf(*value)->ReadInt32("level", level));
        EXPECT_EQ(level, 3);
        double ratio = 5.0;
        EXPECT_FALSE(ReadStreamOf(*value)->ReadDouble("ratio", ratio));
    }

    class DSPStatePropertyTest : public testing::Test
    {
    protected:
        DSPStatePropertyTest()
        {
            m_state.m_lock = &m_lock;
            m_property.GetValueChangedEvent().AddListener(m_changedCommand);
            m_property.GetValueSetEvent().AddListener(m_setCommand);
        }

        CCountingLock m_lock;
        CTestState m_state;
        CStateFilter m_filter{&m_state};
        CDSPStateProperty m_property{&m_filter, &m_lock};
        CCounter m_changed;
        CCounter m_set;
        Pellam::Core::TCommand<CCounter> m_changedCommand{&m_changed, &CCounter::Count};
        Pellam::Core::TCommand<CCounter> m_setCommand{&m_set, &CCounter::Count};
    };

    TEST_F(DSPStatePropertyTest, ReadingTheValueWritesTheCurrentStateUnderTheLock)
    {
        // Making the property leaves the module's state alone.
        EXPECT_EQ(m_state.m_reads, 0);
        m_state = MakeState();
        m_state.m_lock = &m_lock;
        const int locks = m_lock.m_locks;
        const IDynamicPropertyValue& value = m_property.GetValue();
        EXPECT_EQ(m_lock.m_locks, locks + 1);
        EXPECT_EQ(m_lock.m_depth, 0);
        EXPECT_TRUE(m_state.m_lockedWhileWriting);
        auto* typed = dynamic_cast<const CDSPStatePropertyValue*>(&value);
        ASSERT_NE(typed, nullptr);
        EXPECT_TRUE(StateIn(*const_cast<CDSPStatePropertyValue*>(typed)) == m_state);

        // Nothing copies in the background: a change shows at the next read.
        m_state.m_inner.m_x = 99;
        EXPECT_EQ(StateIn(*const_cast<CDSPStatePropertyValue*>(typed)).m_inner.m_x, 42);
        m_property.GetValue();
        EXPECT_EQ(StateIn(*const_cast<CDSPStatePropertyValue*>(typed)).m_inner.m_x, 99);
        EXPECT_EQ(m_changed.m_count, 0);
    }

    TEST_F(DSPStatePropertyTest, StoringReadsTheStateUnderTheLockAndAlwaysAnnounces)
    {
        const CTestState wanted = MakeState();
        const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(wanted);
        for (int i = 1; i <= 2; ++i)
        {
            m_property.SetValue(*value);
            EXPECT_EQ(m_changed.m_count, i);
            EXPECT_EQ(m_set.m_count, i);
            EXPECT_TRUE(m_state.m_lockedWhileReading);
            EXPECT_EQ(m_lock.m_depth, 0);
            EXPECT_TRUE(m_state == wanted);
        }
        // The property holds a clone, not the caller's value.
        EXPECT_NE(&m_property.GetValue(), value.get());
    }

    TEST_F(DSPStatePropertyTest, AValueOfAnotherClassLeavesTheStateAlone)
    {
        m_state = MakeState();
        m_state.m_lock = &m_lock;
        const int reads = m_state.m_reads;
        m_property.SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(m_state.m_reads, reads);
        EXPECT_TRUE(m_state == MakeState());
        EXPECT_EQ(m_changed.m_count, 1);
        EXPECT_NE(m_property.GetValue().GetInterface(TTypeInfo<CEmptyDynamicPropertyValue>::s_TypeID), nullptr);
    }

    TEST(DSPStatePropertyWithoutStateTest, ReadsTheEmptyDocumentAndOnlyReplacesTheValue)
    {
        CCountingLock lock;
        CStateFilter filter(nullptr);
        for (Pellam::Audio::DSP::IFilter* module :
             {static_cast<Pellam::Audio::DSP::IFilter*>(&filter), static_cast<Pellam::Audio::DSP::IFilter*>(nullptr)})
        {
            CDSPStateProperty property(module, module != nullptr ? &lock : nullptr);
            EXPECT_EQ(DataOf(property.GetValue()), kEmptyDocument);

            const std::unique_ptr<CDSPStatePropertyValue> value = ValueHolding(MakeState());
            property.SetValue(*value);
            EXPECT_EQ(DataOf(property.GetValue()), DataOf(*value));
            EXPECT_EQ(lock.m_depth, 0);
        }
    }
} // namespace DSPStatePropertyTest
