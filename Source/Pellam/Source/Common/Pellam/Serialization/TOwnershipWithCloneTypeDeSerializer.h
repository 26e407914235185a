#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <memory>

namespace Pellam::Serialization
{
    // Reads a polymorphic member held as an owned or borrowed constant object (a TOwnershipWithClone of const I).
    // A successful read leaves the member owning what it holds. A borrowed object is never changed: an incremental
    // update of its content goes into a private clone. On failure the member is unchanged and the result is the
    // stream's IsIncremental, so an incremental stream keeps the old object without error.
    template <class I> class TOwnershipWithCloneTypeDeSerializer : public virtual IDeSerialize
    {
    public:
        explicit TOwnershipWithCloneTypeDeSerializer(Core::TOwnership<const I>& member) : m_Member(&member) {}
        ~TOwnershipWithCloneTypeDeSerializer() override = default;

        TOwnershipWithCloneTypeDeSerializer(const TOwnershipWithCloneTypeDeSerializer&) = delete;
        TOwnershipWithCloneTypeDeSerializer& operator=(const TOwnershipWithCloneTypeDeSerializer&) = delete;

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            const I* current = m_Member->Get();
            // Owned objects are never const objects, so reading into them through the const holder is sound.
            I* working = m_Member->GetOwnership() == 1 ? const_cast<I*>(current) : nullptr;
            if (m_Member->GetOwnership() != 1 && stream.IsIncremental())
            {
                bool isNull = false;
                stream.ReadBool("isNull", isNull);
                char* storedType = nullptr;
                if (stream.ReadString("type", storedType))
                    delete[] storedType;
                else if (current != nullptr)
                    working = current->Clone();
            }
            // A clone the read replaces or empties must not be lost.
            I* const start = working != current ? working : nullptr;

            TRuntimeDeSerializer<I> reader(&working);
            const bool read = reader.DeSerializeFrom(stream);
            if (start != nullptr && start != working)
                delete start;
            if (read)
            {
                m_Member->Set(working, 1);
                return true;
            }
            if (working != nullptr && working != current)
                delete working;
            return stream.IsIncremental();
        }

    private:
        Core::TOwnership<const I>* m_Member;
    };
} // namespace Pellam::Serialization
