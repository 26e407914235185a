/*
 * Builds CModelState test fixtures whose effects a test can count. CModel makes capture objects,
 * collections and nested groups, puts them in a dictionary and returns references, so a test can
 * alter an object after the state has seen the model through Objects(). The test doubles record
 * calls in counters or shared logs, which stay readable after the objects that wrote them are
 * gone. ToXml and FromXml use the same root name, layout and "state" key, so the text of one can
 * be fed to the other. Custom property values can be re-created by class from such text once
 * RegisterLevelValue has run.
 */
#pragma once

// Helpers of the model state tests: a registered property value, initialisers that log what is done with them,
// a collection, a group and a metadata set small enough to see through, a model of exposed capture objects, and
// round trips of a state through memory and through XML text.

#include "Serialization/MemDataTestSupport.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/ICollection.h"
#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IValueSerializable.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ModelStateTestSupport
{
    using Pellam::AppEngine::CModelState;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;

    // ---- A property value: one number, registered so that a reader re-creates it by class.

    class CLevelValue : public IDynamicPropertyValue
    {
    public:
        // Serves both as the interface ID that GetInterface answers to and as the type name under
        // which the factory is registered, so the two uses must stay the same text.
        static constexpr const char* kClassID = "{3F9C2A71-5D04-4E8B-A6C3-18B7E02D94F5}";

        // Construction, copying and destruction each adjust Live(), so a test can compare the
        // count before and after a scenario to find a value that was leaked or deleted twice.
        explicit CLevelValue(std::int32_t level = 0) : m_Level(level) { ++Live(); }
        // The bases named before IDynamicPropertyValue are virtual, so this most derived class has
        // to construct them itself. The body must count the copy, because the destructor will
        // count it out again.
        CLevelValue(const CLevelValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), m_Level(other.m_Level), m_Prepared(other.m_Prepared)
        {
            ++Live();
        }
        CLevelValue& operator=(const CLevelValue&) = delete;
        ~CLevelValue() override { --Live(); }

        // A static local inside a function gives one counter for the whole program, even when
        // several test sources include this header. It is returned by reference so that
        // constructors and the destructor can change it.
        static int& Live()
        {
            static int count = 0;
            return count;
        }

        // The void pointer is the address of the whole CLevelValue, so a caller must cast it back
        // to CLevelValue and not to one of its interfaces. A null or foreign ID gives null.
        const void* GetInterface(const char* id) const override { return IsMine(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsMine(id) ? this : nullptr; }
        IDynamicPropertyValue* Clone() const override { return new CLevelValue(*this); }
        // Compares levels and ignores m_Prepared, so a value of level 5 that an initialiser has
        // prepared still equals a fresh CLevelValue(5). A value of another class answers null to
        // the ID and counts as different.
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            const auto* same = static_cast<const CLevelValue*>(other.GetInterface(kClassID));
            return same != nullptr && same->m_Level == m_Level;
        }
        const char* GetTypeName() const override { return kClassID; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt32("level", m_Level);
        }
        // A full read fails when "level" can't be read, while an incremental read accepts its
        // absence and still reports success.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            return stream.ReadInt32("level", m_Level) || stream.IsIncremental();
        }

        std::int32_t m_Level;
        // How many initialisers prepared this value (copied with it).
        int m_Prepared = 0;

    private:
        // Compares the text and not the pointer, since an ID that came out of a document is a
        // different buffer with the same characters.
        static bool IsMine(const char* id) { return id != nullptr && std::strcmp(id, kClassID) == 0; }
    };

    // Gives null both for a null value and for a value of another class, so a test should check
    // the result before it reads m_Level.
    inline const CLevelValue* AsLevel(const IDynamicPropertyValue* value)
    {
        return value != nullptr ? static_cast<const CLevelValue*>(value->GetInterface(CLevelValue::kClassID)) : nullptr;
    }

    class CLevelValueFactory : public Pellam::Runtime::IObjectFactory
    {
    public:
        // Both IDs must match. The right class asked for through some other interface gives null,
        // because the returned pointer would be cast to the wrong type.
        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            if (classID == nullptr || interfaceID == nullptr || std::strcmp(classID, CLevelValue::kClassID) != 0 ||
                std::strcmp(interfaceID, Pellam::Runtime::TTypeInfo<IDynamicPropertyValue>::s_TypeID) != 0)
                return nullptr;
            // The conversion to the interface comes before the conversion to void pointer. The
            // caller casts back to IDynamicPropertyValue, whose address within the object may
            // differ from that of CLevelValue.
            IDynamicPropertyValue* value = new CLevelValue();
            return value;
        }
    };

    // Call this before reading a state that holds CLevelValue properties. Repeated calls are
    // harmless, as the static initialiser runs once per program.
    inline void RegisterLevelValue()
    {
        // Static because the registration keeps a pointer to it beyond this call.
        static CLevelValueFactory factory;
        static const bool registered = Pellam::Runtime::RegisterObjectFactory(
            CLevelValue::kClassID, Pellam::Runtime::TTypeInfo<IDynamicPropertyValue>::s_TypeID, &factory);
        (void)registered;
    }

    // ---- Initialisers of property values, logging what they were asked.

    struct CInitLog
    {
        // m_Created only grows, while m_Live drops again on destruction. After two initialisers
        // are made and one is deleted, they read 2 and 1.
        int m_Created = 0;
        int m_Live = 0;
        int m_Connected = 0;
        int m_Executed = 0;
        // Executions on a null value.
        int m_ExecutedOnNull = 0;
    };

    // Holds the log through a shared pointer, so the destructor can still write to it when the
    // factory that supplied it has gone, and the test can read it after the initialiser has gone.
    class CTestInit : public Pellam::DataModel::Objects::ICustomPropertyInit
    {
    public:
        explicit CTestInit(std::shared_ptr<CInitLog> log) : m_Log(std::move(log))
        {
            ++m_Log->m_Created;
            ++m_Log->m_Live;
        }
        ~CTestInit() override { --m_Log->m_Live; }

        void Connect(const Pellam::DataModel::Objects::IConstCustomPropertyInfo* info) override
        {
            ++m_Log->m_Connected;
            m_Info = info;
        }

        // A null value counts in both m_Executed and m_ExecutedOnNull: one call with a value and
        // one with null leave 2 and 1. A value of another class is counted as executed but not
        // altered.
        void Execute(IDynamicPropertyValue* value) override
        {
            ++m_Log->m_Executed;
            if (value == nullptr)
            {
                ++m_Log->m_ExecutedOnNull;
                return;
            }
            if (auto* level = static_cast<CLevelValue*>(value->GetInterface(CLevelValue::kClassID)))
                ++level->m_Prepared;
        }

        // The description passed to the last Connect call, not owned. It lets a test check which
        // property the initialiser was tied to.
        const Pellam::DataModel::Objects::IConstCustomPropertyInfo* m_Info = nullptr;

    private:
        std::shared_ptr<CInitLog> m_Log;
    };

    class CTestInitFactory : public Pellam::DataModel::Objects::ICustomPropertyInitFactory
    {
    public:
        // The new initialiser belongs to the caller, as the factory keeps no pointer to it. With
        // m_YieldsNothing set, null is returned and the log stays untouched, which lets a test try
        // a factory that has nothing to give.
        Pellam::DataModel::Objects::ICustomPropertyInit* CreateInit() override
        {
            if (m_YieldsNothing)
                return nullptr;
            return new CTestInit(m_Log);
        }

        bool m_YieldsNothing = false;
        std::shared_ptr<CInitLog> m_Log = std::make_shared<CInitLog>();
    };

    // ---- A collection: only its count, and how often it was set.

    class CTestCollection : public Pellam::DataModel::ICollection
    {
    public:
        // Sets the count directly, so m_SetCalls stays 0 until someone calls SetCount.
        explicit CTestCollection(int count) : m_Count(count) {}
        int GetCount() const override { return m_Count; }
        // Counts the call even if the number is unchanged: a collection made with 3 and set to 3
        // has m_SetCalls at 1. Neither event is raised here, so a test that needs one must raise
        // it through the public member.
        void SetCount(int count) override
        {
            ++m_SetCalls;
            m_Count = count;
            if (m_Log != nullptr)
                m_Log->push_back("count");
        }
        void Disconnect() override {}
        Pellam::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
        Pellam::Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

        int m_Count;
        int m_SetCalls = 0;
        // Optional and not owned, so it must outlive the collection. If other steps write to the
        // same vector, the place of "count" among the entries shows when the count was set
        // relative to them.
        std::vector<std::string>* m_Log = nullptr;
        Pellam::Core::TArgEventProvider<int> m_CountChangingEvent;
        Pellam::Core::CEventProvider m_ChangedEvent;
    };

    // ---- A group: a description and a dictionary of its own; the dictionary owns the members it is given.

    class CTestGroup : public Pellam::DataModel::IObjectsGroup
    {
    public:
        void Disconnect() override {}
        // The three events share one provider, so a handler subscribed to one of them is also
        // reached by whatever is raised for the other two.
        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_Event; }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_Event; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_Event; }
        bool IsCaptured() const override { return false; }
        void Capture() override {}
        void Release() override {}
        const Pellam::DataModel::IConstObjectInfo& GetInfo() const override { return m_Info; }
        Pellam::DataModel::IObjectInfo& GetInfo() override { return m_Info; }
        const Pellam::Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_Objects; }
        Pellam::Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_Objects; }
        bool AddObject(const char* name, Pellam::Runtime::IDynamicObject* object) override
        {
            return m_Objects.AddObject(name, object, 0);
        }
        void RemoveObject(const char* name) override { m_Objects.RemoveObject(name); }

        Pellam::DataModel::CObjectInfo m_Info;
        Pellam::Runtime::CDynamicObjectsDictionary m_Objects;
        Pellam::Core::CEventProvider m_Event;
    };

    // ---- Metadata: named parameter and string items, deep-copied by Clone. Writable items answer the writable
    // capture interface and the value (de)serializers; read-only ones only the read-only interface. The objects
    // it hands out and gets back are counted in a record that clones share.

    struct CMetadataCounts
    {
        // Counts the objects that CreateObject gives out on loan, so equality with m_HandedBack
        // means that the loans were returned. The copies made for IConstCaptureParam and
        // IConstCaptureString are left out of it.
        int m_HandedOut = 0;
        int m_HandedBack = 0;
        // One entry per CreateObject call, in call order, as the name, a slash and the interface
        // ID.
        std::vector<std::string> m_Requests;
    };

    // Carries no data: both directions report success without touching the holder. It shows that a
    // value serializer was obtained, not what it transferred.
    class CValueMarker : public Pellam::Serialization::IValueSerializable
    {
    public:
        bool SerializeValueTo(Pellam::Serialization::IWriteDataHolder&) const override { return true; }
        bool DeSerializeValueFrom(const Pellam::Serialization::IReadDataHolder&) override { return true; }
    };

    class CNamesIterator : public Pellam::Containers::IConstValueIterator<const char*>
    {
    public:
        // Starts at the end, so a caller must call MoveToFirst before reading. m_Index takes its
        // value from m_Names after the move, which depends on m_Names being declared first.
        explicit CNamesIterator(std::vector<std::string> names) : m_Names(std::move(names)), m_Index(m_Names.size()) {}
        bool IsAtEnd() const override { return m_Index >= m_Names.size(); }
        void MoveToEnd() override { m_Index = m_Names.size(); }
        void MoveToFirst() override { m_Index = 0; }
        void MoveToNext() override
        {
            if (m_Index < m_Names.size())
                ++m_Index;
        }
        // The pointer refers to the iterator's own string and is valid as long as the iterator
        // lives. At the end the result is null.
        const char* GetValue() const override { return IsAtEnd() ? nullptr : m_Names[m_Index].c_str(); }

    private:
        std::vector<std::string> m_Names;
        std::size_t m_Index;
    };

    class CTestMetadata : public Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        struct CItem
        {
            // AddParam fills this one and AddString the other. CreateObject relies on at least one
            // being set when it is asked for the description.
            std::unique_ptr<Pellam::DataModel::Objects::CCaptureParam> m_Param;
            std::unique_ptr<Pellam::DataModel::Objects::CCaptureString> m_Text;
            bool m_Writable = true;
        };

        CTestMetadata() = default;
        // m_Counts is shared while the items are copied one by one. A value changed in a clone
        // therefore doesn't show in the source, but requests to either end up in the same record.
        CTestMetadata(const CTestMetadata& other)
            : INamedObjectsFactory(), IClonableNamedObjectsFactory(), m_Counts(other.m_Counts)
        {
            for (const auto& [name, item] : other.m_Items)
            {
                CItem& copy = m_Items[name];
                copy.m_Writable = item.m_Writable;
                if (item.m_Param)
                    copy.m_Param = std::make_unique<Pellam::DataModel::Objects::CCaptureParam>(*item.m_Param);
                if (item.m_Text)
                    copy.m_Text = std::make_unique<Pellam::DataModel::Objects::CCaptureString>(*item.m_Text);
            }
        }

        // Returns the set itself so that calls can be chained. The limits are in place before the
        // value is set: AddParam("a", 3.0) gives a range of 0 to 10, a default of 0 and a value of
        // 3. Using a name again replaces its parameter.
        CTestMetadata& AddParam(const char* name, double value, bool writable = true, double max = 10.0)
        {
            CItem& item = m_Items[name];
            item.m_Param = std::make_unique<Pellam::DataModel::Objects::CCaptureParam>();
            item.m_Param->GetWritableInfo().SetName(name);
            item.m_Param->GetWritableInfo().SetMin(0.0);
            item.m_Param->GetWritableInfo().SetMax(max);
            item.m_Param->GetWritableInfo().SetDefault(0.0);
            item.m_Param->SetValue(value);
            item.m_Writable = writable;
            return *this;
        }

        CTestMetadata& AddString(const char* name, const char* value, bool writable = true)
        {
            CItem& item = m_Items[name];
            item.m_Text = std::make_unique<Pellam::DataModel::Objects::CCaptureString>(value);
            item.m_Text->GetWritableInfo().SetName(name);
            item.m_Writable = writable;
            return *this;
        }

        // These three accessors need a name of the matching kind. An unknown name throws
        // std::out_of_range from the map, and the name of an item of the other kind would
        // dereference a null pointer.
        double ParamValue(const char* name) const { return m_Items.at(name).m_Param->GetValue(); }
        std::string StringValue(const char* name) const { return m_Items.at(name).m_Text->GetValue(); }
        void SetParamValue(const char* name, double value) { m_Items.at(name).m_Param->SetValue(value); }

        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            const std::string id = interfaceID != nullptr ? interfaceID : "";
            // Logged before the lookup, so requests for unknown names appear as well. A null name
            // or ID is logged as empty text.
            m_Counts->m_Requests.push_back(std::string(name != nullptr ? name : "") + "/" + id);
            const auto found = m_Items.find(name != nullptr ? name : "");
            if (found == m_Items.end())
                return nullptr;
            const CItem& item = found->second;
            using Pellam::Runtime::TTypeInfo;
            namespace DM = Pellam::DataModel;

            // What the policy reads: new copies that the caller deletes.
            if (id == TTypeInfo<DM::IConstCaptureParam>::s_TypeID && item.m_Param)
                return static_cast<DM::IConstCaptureParam*>(new DM::Objects::CCaptureParam(*item.m_Param));
            if (id == TTypeInfo<DM::IConstCaptureString>::s_TypeID && item.m_Text)
                return static_cast<DM::IConstCaptureString*>(new DM::Objects::CCaptureString(*item.m_Text));

            // What a proxy asks for, handed back through DeleteObject.
            void* answer = nullptr;
            // The description is available for read-only items too. The cast to IConstObjectInfo
            // comes first so that the void pointer holds the address of that base, and the
            // const_cast is needed because the return type isn't const. An item with both a
            // parameter and a text answers with the parameter's description.
            if (id == TTypeInfo<DM::IConstObjectInfo>::s_TypeID)
                answer = item.m_Param ? static_cast<void*>(const_cast<DM::IConstObjectInfo*>(
                                            static_cast<const DM::IConstObjectInfo*>(&item.m_Param->GetInfo())))
                                      : static_cast<void*>(const_cast<DM::IConstObjectInfo*>(
                                            static_cast<const DM::IConstObjectInfo*>(&item.m_Text->GetInfo())));
            else if (id == TTypeInfo<DM::ICaptureParam>::s_TypeID && item.m_Param && item.m_Writable)
                answer = static_cast<DM::ICaptureParam*>(item.m_Param.get());
            else if (id == TTypeInfo<DM::ICaptureString>::s_TypeID && item.m_Text && item.m_Writable)
                answer = static_cast<DM::ICaptureString*>(item.m_Text.get());
            else if (id == TTypeInfo<Pellam::Serialization::IValueSerializable>::s_TypeID && item.m_Writable)
                answer = static_cast<Pellam::Serialization::IValueSerializable*>(new CValueMarker());
            else if (id == TTypeInfo<Pellam::Serialization::IValueDeSerialize>::s_TypeID && item.m_Writable)
                answer = static_cast<Pellam::Serialization::IValueDeSerialize*>(new CValueMarker());
            // Refusals, such as the writable interface of a read-only item, leave the answer null
            // and aren't counted.
            if (answer != nullptr)
                ++m_Counts->m_HandedOut;
            return answer;
        }

        // The ID must be the one the object was requested with, since it decides which type the
        // void pointer is cast back to before deletion.
        bool DeleteObject(void* object, const char* interfaceID) const override
        {
            const std::string id = interfaceID != nullptr ? interfaceID : "";
            using Pellam::Runtime::TTypeInfo;
            namespace DM = Pellam::DataModel;
            // Counts each call before looking at the ID, so a returned live item or description
            // counts although nothing is deleted. A read-only copy deleted through here counts as
            // well, though it was never counted as handed out; tests that compare the two numbers
            // should delete such copies directly.
            ++m_Counts->m_HandedBack;
            if (id == TTypeInfo<Pellam::Serialization::IValueSerializable>::s_TypeID)
                delete static_cast<Pellam::Serialization::IValueSerializable*>(object);
            else if (id == TTypeInfo<Pellam::Serialization::IValueDeSerialize>::s_TypeID)
                delete static_cast<Pellam::Serialization::IValueDeSerialize*>(object);
            else if (id == TTypeInfo<DM::IConstCaptureParam>::s_TypeID)
                delete static_cast<DM::IConstCaptureParam*>(object);
            else if (id == TTypeInfo<DM::IConstCaptureString>::s_TypeID)
                delete static_cast<DM::IConstCaptureString*>(object);
            // The live items and their descriptions stay the set's own.
            return true;
        }

        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override
        {
            // The names are copied, so the iterator isn't affected by later changes to the set.
            // They come in the sorted order of the map, not in the order of adding.
            std::vector<std::string> names;
            for (const auto& entry : m_Items)
                names.push_back(entry.first);
            return new CNamesIterator(std::move(names));
        }

        IClonableNamedObjectsFactory* Clone() const override { return new CTestMetadata(*this); }

        std::map<std::string, CItem> m_Items;
        std::shared_ptr<CMetadataCounts> m_Counts = std::make_shared<CMetadataCounts>();
    };

    // The clone a description holds.
    inline CTestMetadata& MetadataOf(const Pellam::DataModel::IConstObjectInfo& info)
    {
        // The description must hold metadata, as a null pointer is dereferenced here, and metadata
        // of another class makes the reference cast throw std::bad_cast. The const is cast away so
        // that a test can change the values behind the description's back.
        return const_cast<CTestMetadata&>(dynamic_cast<const CTestMetadata&>(*info.GetMetadata()));
    }

    // ---- A model: capture objects exposed in a dictionary that owns the exposures, which own the objects.

    class CModel
    {
    public:
        // The returned reference stays owned by the exposure, so it is valid while the dictionary
        // keeps the entry. The limits of -100 to 100 are set before the value. To look at the
        // metadata afterwards, go through MetadataOf, since the description holds a clone and not
        // the set passed in.
        Pellam::DataModel::Objects::CCaptureParam& AddParam(const char* name, double value, double defaultValue = 0.0,
                                                            const CTestMetadata* metadata = nullptr)
        {
            auto* param = new Pellam::DataModel::Objects::CCaptureParam();
            auto& info = param->GetWritableInfo();
            info.SetName(name);
            info.SetMin(-100.0);
            info.SetMax(100.0);
            info.SetDefault(defaultValue);
            if (metadata != nullptr)
                info.SetMetadata(metadata);
            param->SetValue(value);
            Add(name, Pellam::DataModel::ExposeCaptureObject(m_Context, param, true, 0));
            return *param;
        }

        Pellam::DataModel::Objects::CCaptureString& AddString(const char* name, const char* value,
                                                              const char* defaultText = "",
                                                              const CTestMetadata* metadata = nullptr)
        {
            auto* text = new Pellam::DataModel::Objects::CCaptureString(value);
            text->GetWritableInfo().SetName(name);
            text->GetWritableInfo().SetDefaultValue(defaultText);
            if (metadata != nullptr)
                text->GetWritableInfo().SetMetadata(metadata);
            Add(name, Pellam::DataModel::ExposeCaptureObject(m_Context, text, true, 0));
            return *text;
        }

        Pellam::DataModel::Objects::CCaptureCurve& AddCurve(const char* name, double level, double defaultLevel = 0.0)
        {
            auto* curve = new Pellam::DataModel::Objects::CCaptureCurve();
            curve->GetWritableInfo().SetName(name);
            curve->GetWritableInfo().SetDefaultValue(Pellam::Math::CConstantFunction(defaultLevel));
            curve->SetValue(Pellam::Math::CConstantFunction(level));
            Add(name, Pellam::DataModel::ExposeCaptureObject(m_Context, curve, true, 0));
            return *curve;
        }

        Pellam::DataModel::Objects::CCaptureSurface& AddSurface(const char* name, double level,
                                                                double defaultLevel = 0.0)
        {
            auto* surface = new Pellam::DataModel::Objects::CCaptureSurface();
            surface->GetWritableInfo().SetName(name);
            surface->GetWritableInfo().SetDefaultFunction(Pellam::Math::CConstantBinaryFunction(defaultLevel));
            surface->SetValue(Pellam::Math::CConstantBinaryFunction(level));
            Add(name, Pellam::DataModel::ExposeCaptureObject(m_Context, surface, true, 0));
            return *surface;
        }

        Pellam::DataModel::Objects::CCaptureCustomProperty& AddProperty(const char* name, std::int32_t level,
                                                                        std::int32_t defaultLevel = 0)
        {
            auto* property = new Pellam::DataModel::Objects::CCaptureCustomProperty();
            property->GetWritableInfo().SetName(name);
            // This temporary and the next one leave CLevelValue::Live() when their statements end,
            // so what stays counted afterwards is what the property itself holds.
            property->GetWritableInfo().SetDefaultValue(CLevelValue(defaultLevel));
            property->SetValue(CLevelValue(level));
            Add(name, Pellam::DataModel::ExposeCaptureObject(m_Context, property, true, 0));
            return *property;
        }

        CTestCollection& AddCollection(const char* name, int count)
        {
            auto* collection = new CTestCollection(count);
            auto* exposed = new Pellam::Runtime::CDynamicObject();
            // The exposure is registered under the ID of ICollection and wrapped as that type, so
            // a lookup by this ID gets a pointer of the type it expects. The 1 hands the
            // collection over to the wrapper.
            exposed->AddInterface(new Pellam::Core::TOwnership<Pellam::DataModel::ICollection>(collection, 1),
                                  Pellam::Runtime::TTypeInfo<Pellam::DataModel::ICollection>::s_TypeID);
            Add(name, exposed);
            return *collection;
        }

        // The group's members are added to the returned model, which lives as long as this one.
        CModel& AddGroup(const char* name)
        {
            auto* group = new CTestGroup();
            group->m_Info.SetName(name);
            auto* exposed = new Pellam::Runtime::CDynamicObject();
            exposed->AddInterface(new Pellam::Core::TOwnership<Pellam::DataModel::IObjectsGroup>(group, 1),
                                  Pellam::Runtime::TTypeInfo<Pellam::DataModel::IObjectsGroup>::s_TypeID);
            // The description is a member of the group, so its wrapper gets 0 and doesn't own it.
            // Deleting it separately would destroy part of an object that the first wrapper
            // already owns.
            exposed->AddInterface(
                new Pellam::Core::TOwnership<const Pellam::DataModel::IConstObjectInfo>(&group->m_Info, 0),
                Pellam::Runtime::TTypeInfo<Pellam::DataModel::IConstObjectInfo>::s_TypeID);
            Add(name, exposed);
            // The nested model works directly on the group's dictionary, so what is added to it
            // shows up as a member of the group. The unique_ptr keeps its address stable when
            // m_Groups grows, so references returned earlier remain valid.
            m_Groups.push_back(std::make_unique<CModel>(group->m_Objects));
            return *m_Groups.back();
        }

        CModel() : m_Objects(m_OwnObjects) {}
        // Works on a dictionary that belongs to someone else and must outlive the use of this
        // model; m_OwnObjects stays empty then.
        explicit CModel(Pellam::Runtime::CDynamicObjectsDictionary& objects) : m_Objects(objects) {}
        // A copy would have its m_Objects reference bound to the dictionary of the source, so
        // copying is ruled out.
        CModel(const CModel&) = delete;
        CModel& operator=(const CModel&) = delete;

        void Add(const char* name, Pellam::Runtime::IDynamicObject* object) { m_Objects.AddObject(name, object, 1); }

        const Pellam::Runtime::IConstDynamicObjectsDictionary& Objects() const { return m_Objects; }

    private:
        // The order of these members matters. Destruction runs backwards, so m_OwnObjects goes
        // first and takes the exposures with it, including those inside groups, while this context
        // and those of the nested models in m_Groups still exist.
        Pellam::DataModel::CExposureContext m_Context;
        std::vector<std::unique_ptr<CModel>> m_Groups;
        Pellam::Runtime::CDynamicObjectsDictionary m_OwnObjects;
        Pellam::Runtime::CDynamicObjectsDictionary& m_Objects;
    };

    // ---- Looking into a state.

    template <class List> std::vector<std::string> NamesOf(const List& list)
    {
        // Keeps the order of the list, so a test can check the sequence as well as the content.
        std::vector<std::string> names;
        for (const auto& element : list)
            names.emplace_back(element.GetName());
        return names;
    }

    // Returns the first match or null. The pointer leads into the list itself and is lost when the
    // list is changed or destroyed.
    template <class List> const typename List::value_type* Find(const List& list, const char* name)
    {
        for (const auto& element : list)
        {
            if (std::strcmp(element.GetName(), name) == 0)
                return &element;
        }
        return nullptr;
    }

    // A constant function gives the same result anywhere, so evaluating at 0 is enough. A missing
    // function gives -1, which sets it apart from a constant 0; tests should therefore not use -1
    // as a level.
    inline double ConstantOf(const Pellam::Math::IFunction* function)
    {
        return function != nullptr ? function->Evaluate(0.0) : -1.0;
    }

    inline double ConstantOf(const Pellam::Math::IBinaryFunction* function)
    {
        return function != nullptr ? function->Evaluate(0.0, 0.0) : -1.0;
    }

    // ---- Round trips.

    // The state written under "state" into an XML document (values as attributes), printed to text.
    inline std::string ToXml(const CModelState& state, bool* written = nullptr)
    {
        Pellam::Serialization::CXmlDataObject document("Root",
                                                       Pellam::Serialization::CXmlBaseDataObject::AttributesLayout);
        // The outcome goes to the flag and doesn't stop the printing, so a test can look at the
        // text even after a failed write.
        const bool ok = document.WriteObject("state", state);
        if (written != nullptr)
            *written = ok;
        char* text = nullptr;
        // An empty result means that printing failed. On success the buffer is ours to free with
        // delete[], after its text has been copied.
        if (!document.SaveToString(text))
            return {};
        std::string result(text);
        delete[] text;
        return result;
    }

    // Reads "state" of an XML text into the state; the document carries the context and incremental flag given.
    inline bool FromXml(const std::string& text, CModelState& state, bool incremental = false,
                        const Pellam::Containers::IConstNamedAttributes* context = nullptr)
    {
        Pellam::Serialization::CXmlDataObject document("Root",
                                                       Pellam::Serialization::CXmlBaseDataObject::AttributesLayout);
        // False here means that the text couldn't be loaded, and the state hasn't been touched.
        // The later returns give the result of reading the state itself.
        if (!document.LoadFromString(text.c_str(), -1))
            return false;
        // Set before either kind of read so that it is in place while the state is read. The
        // document takes a pointer, so the context must last until this function returns.
        document.SetContext(context);
        if (!incremental)
            return document.ReadObject("state", state);
        // The same loaded document is read through a view that marks it as incremental, under
        // which values such as CLevelValue accept missing entries.
        const MemDataTest::CIncrementalView view(document);
        return view.ReadObject("state", state);
    }

    // Keep the result in a variable when passing it to FromXml, which takes a pointer to it.
    inline Pellam::Containers::CNamedAttributes ContextOf(const char* applicative)
    {
        Pellam::Containers::CNamedAttributes context;
        context.SetValue("ApplicativeContext", applicative);
        return context;
    }
} // namespace ModelStateTestSupport
