#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

namespace Pellam::Serialization
{
    class IReadDataStream;
    class IWriteDataStream;
} // namespace Pellam::Serialization

namespace Pellam::DataModel
{
    class IDataModelPersistencyPolicy;

    // The objects group. It listens to every member's value-changed, capture and release events and counts the
    // captured members, so that its own capture and release events mark one captured period of the whole
    // group. Members are borrowed: whoever destroys one removes it first (or disconnects the group). Takes no
    // lock; used from one thread at a time.
    class CObjectsGroup : public virtual IObjectsGroup
    {
    public:
        using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

        CObjectsGroup();
        CObjectsGroup(const CObjectsGroup&) = delete;
        CObjectsGroup& operator=(const CObjectsGroup&) = delete;
        // Removes every member first, so no member keeps a listener of the destroyed group.
        ~CObjectsGroup() override;

        // Removes every member.
        void Disconnect() override;

        const IConstObjectInfo& GetInfo() const override { return m_info; }
        IObjectInfo& GetInfo() override { return m_info; }
        const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_objects; }

        bool AddObject(const char* name, Runtime::IDynamicObject* object) override;
        void RemoveObject(const char* name) override;
        Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_objects; }

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_capturedCount > 0; }

        // Capture (release) every member that can be, in dictionary order; the group's own state follows through
        // the members' events.
        void Capture() override;
        void Release() override;

    private:
        void OnObjectAdded(Entry& entry);
        void OnObjectRemoved(Entry& entry);
        void OnMemberValueChanged();
        void OnMemberCaptured();
        void OnMemberReleased();

        CObjectInfo m_info;
        Runtime::CDynamicObjectsDictionary m_objects;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        Core::TArgCommand<CObjectsGroup, Entry&> m_onObjectAdded;
        Core::TArgCommand<CObjectsGroup, Entry&> m_onObjectRemoved;
        Core::TCommand<CObjectsGroup> m_onMemberValueChanged;
        Core::TCommand<CObjectsGroup> m_onMemberCaptured;
        Core::TCommand<CObjectsGroup> m_onMemberReleased;
        int m_capturedCount = 0;
    };

    // A whole dictionary of objects, each with its metadata record before its value. An object without a value
    // writer (reader), or whose value fails, makes the result false without stopping the walk; an object the
    // policy skips counts as success. policy may be null: everything passes.
    bool SerializeObjects(Serialization::IWriteDataStream& stream,
                          const Runtime::IConstDynamicObjectsDictionary& objects,
                          const IDataModelPersistencyPolicy* policy);
    // Objects whose metadata carries a "persistence_priority" above 0 are read before all the others (a
    // collection's item count, so that its items exist when they are read).
    bool DeSerializeObjects(const Serialization::IReadDataStream& stream, Runtime::IDynamicObjectsDictionary& objects,
                            const IDataModelPersistencyPolicy* policy);

    // Writes a group's members into the nested object that holds the group's content.
    class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
    {
    public:
        CObjectsGroupContentSerializer(const IConstObjectsGroup& group, const IDataModelPersistencyPolicy* policy)
            : m_group(&group), m_policy(policy)
        {}
        ~CObjectsGroupContentSerializer() override = default;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

    private:
        const IConstObjectsGroup* m_group;
        const IDataModelPersistencyPolicy* m_policy;
    };

    // Reads them back. Succeeds whatever the members' reads gave; WasCalled tells the caller whether the stream
    // held the nested object at all.
    class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
    {
    public:
        CObjectsGroupContentDeSerializer(IObjectsGroup& group, const IDataModelPersistencyPolicy* policy)
            : m_group(&group), m_policy(policy)
        {}
        ~CObjectsGroupContentDeSerializer() override = default;

        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        bool WasCalled() const { return m_called; }

    private:
        bool m_called = false;
        IObjectsGroup* m_group;
        const IDataModelPersistencyPolicy* m_policy;
    };
} // namespace Pellam::DataModel
