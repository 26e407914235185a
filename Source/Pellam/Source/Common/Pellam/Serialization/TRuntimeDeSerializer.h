#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"

#include <cstring>
#include <memory>

namespace Pellam::Serialization
{
    namespace Detail
    {
        // The member's own attributes: under the content key of its type, else under the plain "content".
        inline bool ReadTypedContent(const IReadDataStream& stream, const char* typeName, IDeSerialize& object)
        {
            const Core::CCharString key = BuildContentKey(typeName);
            if (stream.ReadObject(key.GetCString(), object))
                return true;
            return stream.ReadObject("content", object);
        }
    } // namespace Detail

    // Reads a member written by CTypeSerializer into a slot holding an I* (I an ITypeSerializable with a type
    // record). An object of the stored class is read in place; another class is re-created through the object
    // factories with I's interface ID. The reader never deletes what the slot held before: the owner compares
    // the slot before and after the read and deletes a replaced object it owned.
    //
    // Built over an owner's slot, or, default-constructed, over a slot of its own (SetObject / GetObject), so
    // that a vector of readers can be resized and each one still has somewhere to put what it creates.
    template <class I> class TRuntimeDeSerializer : public virtual IDeSerialize
    {
    public:
        using CreationCommand = Core::TIArgCommand<I*>;

        TRuntimeDeSerializer() : m_Slot(&m_OwnSlot), m_OnCreate(nullptr), m_OwnSlot(nullptr) {}

        // A null slot makes every read fail. onCreate, when given, runs with each new object before it is read;
        // it is not owned.
        explicit TRuntimeDeSerializer(I** slot, CreationCommand* onCreate = nullptr)
            : m_Slot(slot), m_OnCreate(onCreate), m_OwnSlot(nullptr)
        {}

        TRuntimeDeSerializer(const TRuntimeDeSerializer& other)
            : IDeSerialize(), m_Slot(other.UsesOwnSlot() ? &m_OwnSlot : other.m_Slot), m_OnCreate(other.m_OnCreate),
              m_OwnSlot(other.m_OwnSlot)
        {}

        TRuntimeDeSerializer& operator=(const TRuntimeDeSerializer& other)
        {
            m_OwnSlot = other.m_OwnSlot;
            m_Slot = other.UsesOwnSlot() ? &m_OwnSlot : other.m_Slot;
            m_OnCreate = other.m_OnCreate;
            return *this;
        }

        ~TRuntimeDeSerializer() override = default;

        I* GetObject() const { return m_Slot != nullptr ? *m_Slot : nullptr; }

        void SetObject(I* object)
        {
            if (m_Slot != nullptr)
                *m_Slot = object;
        }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            if (m_Slot == nullptr)
                return false;

            bool isNull = false;
            if (stream.ReadBool("isNull", isNull))
            {
                if (isNull)
                {
                    *m_Slot = nullptr;
                    return true;
                }
            }
            else if (!stream.IsIncremental())
                return false;

            char* storedType = nullptr;
            if (!stream.ReadString("type", storedType))
            {
                if (!stream.IsIncremental() || *m_Slot == nullptr)
                    return false;
                return Detail::ReadTypedContent(stream, (*m_Slot)->GetTypeName(), **m_Slot);
            }
            const std::unique_ptr<char[]> typeText(storedType);
            // A text stored without characters comes back as null from some back ends.
            const char* typeName = storedType != nullptr ? storedType : "";

            I* held = *m_Slot;
            if (held != nullptr && IsSameType(held->GetTypeName(), typeName))
                return Detail::ReadTypedContent(stream, typeName, *held);

            I* created =
                static_cast<I*>(Runtime::CreateObject(typeName, Runtime::TTypeInfo<I>::GetInstance().GetTypeID()));
            if (created == nullptr)
            {
                *m_Slot = nullptr;
                return false;
            }
            if (m_OnCreate != nullptr)
                m_OnCreate->Execute(created);
            if (!Detail::ReadTypedContent(stream, typeName, *created))
            {
                delete created;
                *m_Slot = nullptr;
                return false;
            }
            *m_Slot = created;
            return true;
        }

    private:
        bool UsesOwnSlot() const { return m_Slot == &m_OwnSlot; }

        static bool IsSameType(const char* heldType, const char* storedType)
        {
            return heldType != nullptr && std::strcmp(heldType, storedType) == 0;
        }

        I** m_Slot;
        CreationCommand* m_OnCreate;
        I* m_OwnSlot;
    };
} // namespace Pellam::Serialization
