#include "Pellam/DataModel/CObjectsGroup.h"

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Pellam::DataModel
{
    namespace
    {
        using Runtime::IConstDynamicObjectsDictionary;
        using Runtime::IDynamicObject;

        // The member names as they stand now. Reading or capturing a member may add or remove members (a
        // collection's item count creates its items), which would leave a live walk of the dictionary on freed
        // nodes; each name is looked up again when its turn comes.
        bool ListNames(const IConstDynamicObjectsDictionary& objects, std::vector<std::string>& names)
        {
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(objects.CreateNamesIterator());
            if (iterator == nullptr)
                return false;
            for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            {
                const char* name = iterator->GetValue();
                names.emplace_back(name != nullptr ? name : "");
            }
            return true;
        }

        // Calls the capture operation on every member that offers one, in dictionary order.
        void ForEachCapturableMember(const IConstDynamicObjectsDictionary& objects, void (Core::ICapture::*operation)())
        {
            std::vector<std::string> names;
            ListNames(objects, names);
            for (const std::string& name : names)
            {
                IDynamicObject* object = objects.GetObject(name.c_str());
                auto* capture = object != nullptr ? Runtime::GetInterfaceOf<Core::ICapture>(*object) : nullptr;
                if (capture != nullptr)
                    (capture->*operation)();
            }
        }

        // Marked in its metadata to be read before the others.
        bool HasPersistencePriority(const IDynamicObject& object)
        {
            const auto* info = Runtime::GetInterfaceOf<IConstObjectInfo>(object);
            return info != nullptr && IsMetadataValuePositive(*info, "persistence_priority");
        }

        // Whether object is group, or a group that holds group among its members at any depth.
        bool ContainsGroup(const IDynamicObject& object, const IConstObjectsGroup& group)
        {
            std::vector<const IConstObjectsGroup*> pending;
            std::unordered_set<const IConstObjectsGroup*> seen;
            if (const auto* first = Runtime::GetInterfaceOf<IConstObjectsGroup>(object))
                pending.push_back(first);
            while (!pending.empty())
            {
                const IConstObjectsGroup* current = pending.back();
                pending.pop_back();
                if (current == &group)
                    return true;
                if (!seen.insert(current).second)
                    continue;
                const std::unique_ptr<Containers::IConstIterator<IDynamicObject*>> iterator(
                    current->GetObjects().CreateConstIterator());
                if (iterator == nullptr)
                    continue;
                for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
                {
                    const IDynamicObject* member = iterator->GetItem();
                    if (member == nullptr)
                        continue;
                    if (const auto* inner = Runtime::GetInterfaceOf<IConstObjectsGroup>(*member))
                        pending.push_back(inner);
                }
            }
            return false;
        }

        // Removes the one entry of listener that this membership added: the same object may be a member under
        // two names.
        void RemoveOneListener(Core::IEventProvider& event, Core::ICommand& listener)
        {
            Core::ICommand* entry = &listener;
            event.RemoveListener(entry, false);
        }
    } // namespace

    CObjectsGroup::CObjectsGroup()
        : m_onObjectAdded(this, &CObjectsGroup::OnObjectAdded),
          m_onObjectRemoved(this, &CObjectsGroup::OnObjectRemoved),
          m_onMemberValueChanged(this, &CObjectsGroup::OnMemberValueChanged),
          m_onMemberCaptured(this, &CObjectsGroup::OnMemberCaptured),
          m_onMemberReleased(this, &CObjectsGroup::OnMemberReleased)
    {
        m_objects.GetObjectAddedEvent().AddListener(m_onObjectAdded);
        m_objects.GetObjectRemovedEvent().AddListener(m_onObjectRemoved);
    }

    CObjectsGroup::~CObjectsGroup()
    {
        Disconnect();
        m_objects.GetObjectAddedEvent().RemoveListener(m_onObjectAdded);
        m_objects.GetObjectRemovedEvent().RemoveListener(m_onObjectRemoved);
    }

    void CObjectsGroup::Disconnect()
    {
        m_objects.Clear();
    }

    bool CObjectsGroup::AddObject(const char* name, Runtime::IDynamicObject* object)
    {
        // A group inside itself, directly or through member groups, would recurse without end in Capture and
        // when its state is written.
        if (object != nullptr && ContainsGroup(*object, *this))
            return false;
        return m_objects.AddObject(name, object, 0);
    }

    void CObjectsGroup::RemoveObject(const char* name)
    {
        m_objects.RemoveObject(name);
    }

    void CObjectsGroup::Capture()
    {
        ForEachCapturableMember(m_objects, &Core::ICapture::Capture);
    }

    void CObjectsGroup::Release()
    {
        ForEachCapturableMember(m_objects, &Core::ICapture::Release);
    }

    void CObjectsGroup::OnObjectAdded(Entry& entry)
    {
        if (entry.object == nullptr)
            return;
        if (auto* value = Runtime::GetInterfaceOf<Core::IValueChangedEventProvider>(*entry.object))
            value->GetValueChangedEvent().AddListener(m_onMemberValueChanged);
        if (auto* capture = Runtime::GetInterfaceOf<Core::IConstCapture>(*entry.object))
        {
            capture->GetCaptureEvent().AddListener(m_onMemberCaptured);
            capture->GetReleaseEvent().AddListener(m_onMemberReleased);
            if (capture->IsCaptured())
                OnMemberCaptured();
        }
    }

    void CObjectsGroup::OnObjectRemoved(Entry& entry)
    {
        if (entry.object == nullptr)
            return;
        if (auto* value = Runtime::GetInterfaceOf<Core::IValueChangedEventProvider>(*entry.object))
            RemoveOneListener(value->GetValueChangedEvent(), m_onMemberValueChanged);
        if (auto* capture = Runtime::GetInterfaceOf<Core::IConstCapture>(*entry.object))
        {
            RemoveOneListener(capture->GetCaptureEvent(), m_onMemberCaptured);
            RemoveOneListener(capture->GetReleaseEvent(), m_onMemberReleased);
            if (capture->IsCaptured())
                OnMemberReleased();
        }
    }

    void CObjectsGroup::OnMemberValueChanged()
    {
        m_valueChangedEvent.Notify();
    }

    void CObjectsGroup::OnMemberCaptured()
    {
        if (m_capturedCount++ == 0)
            m_captureEvent.Notify();
    }

    void CObjectsGroup::OnMemberReleased()
    {
        if (m_capturedCount-- == 1)
            m_releaseEvent.Notify();
    }

    bool SerializeObjects(Serialization::IWriteDataStream& stream, const IConstDynamicObjectsDictionary& objects,
                          const IDataModelPersistencyPolicy* policy)
    {
        const std::unique_ptr<Containers::IConstIterator<IDynamicObject*>> iterator(objects.CreateConstIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.CreateNamesIterator());
        if (iterator == nullptr || names == nullptr)
            return true;
        bool result = true;
        iterator->MoveToFirst();
        names->MoveToFirst();
        for (; !iterator->IsAtEnd() && !names->IsAtEnd(); iterator->MoveToNext(), names->MoveToNext())
        {
            const IDynamicObject* object = iterator->GetItem();
            if (object == nullptr || !SerializeObject(stream, names->GetValue(), *object, policy))
                result = false;
        }
        return result;
    }

    bool DeSerializeObjects(const Serialization::IReadDataStream& stream, Runtime::IDynamicObjectsDictionary& objects,
                            const IDataModelPersistencyPolicy* policy)
    {
        std::vector<std::string> names;
        if (!ListNames(objects, names))
            return true;

        bool result = true;
        std::unordered_set<std::string> readFirst;
        for (const std::string& name : names)
        {
            IDynamicObject* object = objects.GetObject(name.c_str());
            if (object == nullptr || !HasPersistencePriority(*object))
                continue;
            readFirst.insert(name);
            if (!DeSerializeObject(stream, name.c_str(), *object, policy))
                result = false;
        }

        // Listed again: the objects read first may have brought new members with them.
        names.clear();
        ListNames(objects, names);
        for (const std::string& name : names)
        {
            if (readFirst.count(name) != 0)
                continue;
            IDynamicObject* object = objects.GetObject(name.c_str());
            if (object != nullptr && !DeSerializeObject(stream, name.c_str(), *object, policy))
                result = false;
        }
        return result;
    }

    bool CObjectsGroupContentSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return SerializeObjects(stream, m_group->GetObjects(), m_policy);
    }

    bool CObjectsGroupContentDeSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        m_called = true;
        DeSerializeObjects(stream, m_group->GetObjects(), m_policy);
        return true;
    }
} // namespace Pellam::DataModel
