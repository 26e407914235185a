#pragma once

// Helpers of the model value serializer, exposure and file loader tests: a registered property value with two
// fields, metadata that offers "is_reference" and value loaders while recording what it was asked for, value
// contexts that count their calls, and stores that carry written values through memory or through XML text.

#include "Serialization/MemDataTestSupport.h"

#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ModelValueTest
{
    using Pellam::DataModel::Objects::IDynamicPropertyValue;

    inline int& LivePairValues()
    {
        static int count = 0;
        return count;
    }

    // A property value of two numbers, registered with the object factories. Reading keeps a field that the
    // stream does not carry, so a test can tell a value filled in place from a new one.
    class CPairValue : public IDynamicPropertyValue
    {
    public:
        static constexpr const char* kClassID = "{6A1F3C52-8E0D-4B7A-9C21-5D3E7F908A14}";

        CPairValue(std::int32_t a = 0, std::int32_t b = 0) : m_A(a), m_B(b) { ++LivePairValues(); }
        CPairValue(const CPairValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), m_A(other.m_A), m_B(other.m_B)
        {
            ++LivePairValues();
        }
        CPairValue& operator=(const CPairValue&) = delete;
        ~CPairValue() override { --LivePairValues(); }

        const void* GetInterface(const char* id) const override { return IsMine(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsMine(id) ? this : nullptr; }
        IDynamicPropertyValue* Clone() const override { return new CPairValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            const auto* same = static_cast<const CPairValue*>(other.GetInterface(kClassID));
            return same != nullptr && same->m_A == m_A && same->m_B == m_B;
        }
        const char* GetTypeName() const override { return kClassID; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt32("a", m_A) && stream.WriteInt32("b", m_B);
        }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            stream.ReadInt32("a", m_A);
            stream.ReadInt32("b", m_B);
            return true;
        }

        std::int32_t m_A;
        std::int32_t m_B;

    private:
        static bool IsMine(const char* id) { return id != nullptr && std::strcmp(id, kClassID) == 0; }
    };

    inline const CPairValue* AsPair(const IDynamicPropertyValue& value)
    {
        return static_cast<const CPairValue*>(value.GetInterface(CPairValue::kClassID));
    }

    class CPairValueFactory : public Pellam::Runtime::IObjectFactory
    {
    public:
        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            if (classID == nullptr || interfaceID == nullptr || std::strcmp(classID, CPairValue::kClassID) != 0 ||
                std::strcmp(interfaceID, Pellam::Runtime::TTypeInfo<IDynamicPropertyValue>::s_TypeID) != 0)
                return nullptr;
            IDynamicPropertyValue* value = new CPairValue();
            return value;
        }
    };

    inline void RegisterPairValue()
    {
        static CPairValueFactory factory;
        static const bool registered = Pellam::Runtime::RegisterObjectFactory(
            CPairValue::kClassID, Pellam::Runtime::TTypeInfo<IDynamicPropertyValue>::s_TypeID, &factory);
        (void)registered;
    }

    // Counts its calls; remembers the description it was told and the values it was told of.
    class CRecordingContext : public Pellam::DataModel::IValueContext
    {
    public:
        struct CRecord
        {
            int m_Live = 0;
            int m_Connects = 0;
            const Pellam::DataModel::Objects::IConstCustomPropertyInfo* m_Info = nullptr;
            std::vector<IDynamicPropertyValue*> m_Created;
            // What each context was told, by its creation index.
            std::vector<std::string> m_Events;
        };

        CRecordingContext(std::shared_ptr<CRecord> record, int index) : m_Record(std::move(record)), m_Index(index)
        {
            ++m_Record->m_Live;
        }
        ~CRecordingContext() override { --m_Record->m_Live; }

        void Connect(const Pellam::DataModel::Objects::IConstCustomPropertyInfo* info) override
        {
            ++m_Record->m_Connects;
            m_Record->m_Info = info;
            m_Record->m_Events.push_back("connect " + std::to_string(m_Index));
        }

        void Execute(IDynamicPropertyValue* value) override
        {
            m_Record->m_Created.push_back(value);
            m_Record->m_Events.push_back("create " + std::to_string(m_Index));
        }

    private:
        std::shared_ptr<CRecord> m_Record;
        int m_Index;
    };

    class CRecordingContextSource : public Pellam::DataModel::IValueContextSource
    {
    public:
        Pellam::DataModel::IValueContext* CreateValueContext() override
        {
            return new CRecordingContext(m_Record, m_Made++);
        }

        std::shared_ptr<CRecordingContext::CRecord> m_Record = std::make_shared<CRecordingContext::CRecord>();
        int m_Made = 0;
    };

    // What a loader made by the metadata does: make a pair value, or nothing.
    struct CLoaderPlan
    {
        bool m_Makes = true;
        std::int32_t m_A = 0;
    };

    struct CMetadataState
    {
        std::optional<double> m_IsReference;
        std::map<std::string, CLoaderPlan> m_Loaders;
        // Every name asked for, in order.
        std::vector<std::string> m_Requests;
        // Paths given to loaders, and whether each was given a creation listener.
        std::vector<std::string> m_LoadedPaths;
        std::vector<bool> m_LoadedWithListener;
        int m_LiveLoaders = 0;
    };

    class CTestLoader : public Pellam::DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CTestLoader(std::shared_ptr<CMetadataState> state, CLoaderPlan plan) : m_State(std::move(state)), m_Plan(plan)
        {
            ++m_State->m_LiveLoaders;
        }
        ~CTestLoader() override { --m_State->m_LiveLoaders; }

        IDynamicPropertyValue* Load(const char* path,
                                    Pellam::Core::TIArgCommand<IDynamicPropertyValue*>* onCreate) override
        {
            m_State->m_LoadedPaths.emplace_back(path != nullptr ? path : "<null>");
            m_State->m_LoadedWithListener.push_back(onCreate != nullptr);
            if (!m_Plan.m_Makes)
                return nullptr;
            auto* value = new CPairValue(m_Plan.m_A, 1);
            if (onCreate != nullptr)
                onCreate->Execute(value);
            return value;
        }

    private:
        std::shared_ptr<CMetadataState> m_State;
        CLoaderPlan m_Plan;
    };

    // Clones share the state, so what the description's own copy is asked shows in the test's object.
    class CTestMetadata : public Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        CTestMetadata() = default;
        CTestMetadata(const CTestMetadata& other)
            : INamedObjectsFactory(), IClonableNamedObjectsFactory(), m_State(other.m_State)
        {}

        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            const std::string key = name != nullptr ? name : "<null>";
            m_State->m_Requests.push_back(key);
            const std::string id = interfaceID != nullptr ? interfaceID : "";
            if (id == Pellam::Runtime::TTypeInfo<Pellam::DataModel::IConstCaptureParam>::s_TypeID)
            {
                if (key != "is_reference" || !m_State->m_IsReference)
                    return nullptr;
                auto* entry = new Pellam::DataModel::Objects::CCaptureParam();
                entry->GetWritableInfo().SetMin(-10.0);
                entry->GetWritableInfo().SetMax(10.0);
                entry->SetValue(*m_State->m_IsReference);
                return static_cast<Pellam::DataModel::IConstCaptureParam*>(entry);
            }
            if (id == Pellam::Runtime::TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>::s_TypeID)
            {
                const auto found = m_State->m_Loaders.find(key);
                if (found == m_State->m_Loaders.end())
                    return nullptr;
                Pellam::DataModel::Objects::IDynamicPropertyValueLoader* loader =
                    new CTestLoader(m_State, found->second);
                return loader;
            }
            return nullptr;
        }
        bool DeleteObject(void*, const char*) const override { return false; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        IClonableNamedObjectsFactory* Clone() const override { return new CTestMetadata(*this); }

        std::shared_ptr<CMetadataState> m_State = std::make_shared<CMetadataState>();
    };

    // Where written values go and where they are read back from.
    enum class EStore
    {
        Memory,
        XmlAttributes,
        XmlChildElements,
        XmlTypedElements,
    };

    inline const char* NameOf(EStore store)
    {
        switch (store)
        {
        case EStore::Memory:
            return "Memory";
        case EStore::XmlAttributes:
            return "XmlAttributes";
        case EStore::XmlChildElements:
            return "XmlChildElements";
        case EStore::XmlTypedElements:
            return "XmlTypedElements";
        }
        return "?";
    }

    inline void PrintTo(EStore store, std::ostream* out)
    {
        *out << NameOf(store);
    }

    constexpr EStore kAllStores[] = {EStore::Memory, EStore::XmlAttributes, EStore::XmlChildElements,
                                     EStore::XmlTypedElements};

    // Values are written under one name. An XML store prints its document and reads from a new document parsed
    // from that text, so numbers and texts really travel through their text form.
    class CStore
    {
    public:
        static constexpr const char* kName = "value";

        explicit CStore(EStore kind) : m_Kind(kind), m_Xml("Root", LayoutOf(kind)) {}

        Pellam::Serialization::IWriteDataStream& GetWriter()
        {
            if (m_Kind == EStore::Memory)
                return m_Memory;
            return m_Xml;
        }

        const Pellam::Serialization::IReadDataStream& GetReader()
        {
            if (m_Kind == EStore::Memory)
                return m_Memory;
            char* text = nullptr;
            const bool saved = m_Xml.SaveToString(text);
            const std::unique_ptr<char[]> owned(text);
            m_Parsed = std::make_unique<Pellam::Serialization::CXmlDataObject>("Root", LayoutOf(m_Kind));
            m_Parsed->LoadFromString(saved ? text : "", -1);
            return *m_Parsed;
        }

        bool Save(const Pellam::Serialization::IValueSerialize& serializer)
        {
            Pellam::Serialization::CWriteDataStreamAttribute holder(GetWriter(), kName);
            return serializer.SerializeValueTo(holder);
        }

        // Incremental: the read goes through a view that reports itself incremental, nested objects included.
        bool Load(Pellam::Serialization::IValueDeSerialize& deserializer, bool incremental)
        {
            const Pellam::Serialization::IReadDataStream& reader = GetReader();
            if (!incremental)
            {
                const Pellam::Serialization::CReadDataStreamAttribute holder(reader, kName);
                return deserializer.DeSerializeValueFrom(holder);
            }
            const MemDataTest::CIncrementalView view(reader);
            const Pellam::Serialization::CReadDataStreamAttribute holder(view, kName);
            return deserializer.DeSerializeValueFrom(holder);
        }

    private:
        static int LayoutOf(EStore kind)
        {
            switch (kind)
            {
            case EStore::XmlChildElements:
                return Pellam::Serialization::CXmlBaseDataObject::ChildElementsLayout;
            case EStore::XmlTypedElements:
                return Pellam::Serialization::CXmlBaseDataObject::TypedElementsLayout;
            default:
                return Pellam::Serialization::CXmlBaseDataObject::AttributesLayout;
            }
        }

        EStore m_Kind;
        Pellam::Serialization::CMemDataObject m_Memory;
        Pellam::Serialization::CXmlDataObject m_Xml;
        std::unique_ptr<Pellam::Serialization::CXmlDataObject> m_Parsed;
    };
} // namespace ModelValueTest
