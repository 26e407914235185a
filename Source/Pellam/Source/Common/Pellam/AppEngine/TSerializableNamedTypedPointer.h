#pragma once

#include "Pellam/AppEngine/TSerializableNamedValue.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

namespace Pellam::Serialization
{
    // A name and a polymorphic object of interface T (a curve, a surface, a custom property value), stored as
    // "name" and "value" in the polymorphic member form. The object and the optional command that prepares
    // objects the reader creates are shared, counted holders: copying an element shares both, which keeps copies
    // of a whole model state cheap. Reading into an element whose object another copy still holds first gives
    // this element its own clone, so a read never changes what the other copies hold.
    template <class T> class TSerializableNamedTypedPointer : public virtual ISerializable
    {
    public:
        using InitCommand = Core::TIArgCommand<T*>;
        using ObjectHolder = Core::RefCountItem<T*, Core::OwnedPtr<T>>;
        using CommandHolder = Core::RefCountItem<InitCommand*, Core::OwnedPtr<InitCommand>>;

        TSerializableNamedTypedPointer()
            : m_name(""), m_object(new ObjectHolder(static_cast<T*>(nullptr))),
              m_init(new CommandHolder(static_cast<InitCommand*>(nullptr)))
        {}

        // Takes the object over.
        TSerializableNamedTypedPointer(const char* name, T* object)
            : m_name(name != nullptr ? name : ""), m_object(new ObjectHolder(object)),
              m_init(new CommandHolder(static_cast<InitCommand*>(nullptr)))
        {}

        TSerializableNamedTypedPointer(const TSerializableNamedTypedPointer& other)
            : ISerialize(), IDeSerialize(), ISerializable(), m_name(other.m_name), m_object(other.m_object),
              m_init(other.m_init)
        {
            m_object->AddRef();
            m_init->AddRef();
        }

        TSerializableNamedTypedPointer& operator=(const TSerializableNamedTypedPointer& other)
        {
            // Take the new references before dropping the old ones: other may share this element's holders.
            other.m_object->AddRef();
            other.m_init->AddRef();
            m_object->Release();
            m_init->Release();
            m_object = other.m_object;
            m_init = other.m_init;
            m_name = other.m_name;
            return *this;
        }

        ~TSerializableNamedTypedPointer() override
        {
            m_object->Release();
            m_init->Release();
        }

        const char* GetName() const { return m_name.GetCString(); }
        T* GetObject() const { return m_object->Get(); }
        InitCommand* GetInit() const { return m_init->Get(); }
        // How many elements share the object.
        int GetObjectShareCount() const { return m_object->GetRefCount(); }

        // Takes the object over. The pointer already held changes nothing; another one gets a holder of its own
        // and the old holder is released (deleting its object when no other copy holds it).
        void SetObject(T* object)
        {
            if (object == m_object->Get())
                return;
            ObjectHolder* replaced = m_object;
            m_object = new ObjectHolder(object);
            replaced->Release();
        }

        // Takes the command over; same replacement rule as SetObject.
        void SetInit(InitCommand* command)
        {
            if (command == m_init->Get())
                return;
            CommandHolder* replaced = m_init;
            m_init = new CommandHolder(command);
            replaced->Release();
        }

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            const bool nameWritten = stream.WriteString("name", m_name.GetCString());
            const CTypeSerializer member(m_object->Get());
            const bool valueWritten = stream.WriteObject("value", member);
            return nameWritten && valueWritten;
        }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            const bool nameRead = Detail::ReadElementName(stream, m_name);

            // The object may be read in place: never in one that other copies of the state still hold.
            T* held = m_object->Get();
            if (held != nullptr && m_object->GetRefCount() > 1)
                SetObject(held->Clone());

            T* slot = m_object->Get();
            TRuntimeDeSerializer<T> reader(&slot, m_init->Get());
            const bool valueRead = stream.ReadObject("value", reader);
            if (!valueRead && !stream.IsIncremental())
                slot = nullptr;
            SetObject(slot);
            return (nameRead && valueRead) || stream.IsIncremental();
        }

        Core::CCharString m_name;
        ObjectHolder* m_object;
        CommandHolder* m_init;
    };
} // namespace Pellam::Serialization
