#pragma once

// What every holder of sub-functions (and every class with parameters) shares when it writes and reads itself:
// the polymorphic member form over a TOwnership / TOwnershipWithClone of a constant function, binary function or
// constant, and the incremental rule.
//
// The incremental rule: a read returns true when everything it needed was read; otherwise, from an incremental
// stream (the undo history) it keeps the current value of what is missing and returns true; from a full stream it
// puts the class's default in place of what is missing and returns false.

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ITypeSerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TOwnershipWithCloneTypeDeSerializer.h"

#include <cstdint>

namespace Pellam::Math
{
    // The result of a read by the incremental rule, when read tells whether everything needed was read.
    inline bool IncrementalResult(bool read, const Serialization::IReadDataStream& stream)
    {
        return read || stream.IsIncremental();
    }

    // One scalar attribute by the incremental rule: a full stream that lacks it gives defaultValue.
    inline bool ReadValue(const Serialization::IReadDataStream& stream, const char* name, double& value,
                          double defaultValue)
    {
        double read = 0.0;
        if (stream.ReadDouble(name, read))
        {
            value = read;
            return true;
        }
        if (stream.IsIncremental())
            return true;
        value = defaultValue;
        return false;
    }

    // One scalar attribute, true only when it was read: a full stream that lacks it gives defaultValue, an
    // incremental one keeps the value (for the classes whose result says whether every field was there).
    inline bool ReadPresentValue(const Serialization::IReadDataStream& stream, const char* name, double& value,
                                 double defaultValue)
    {
        double read = 0.0;
        if (stream.ReadDouble(name, read))
        {
            value = read;
            return true;
        }
        if (!stream.IsIncremental())
            value = defaultValue;
        return false;
    }

    inline bool ReadValue(const Serialization::IReadDataStream& stream, const char* name, std::int32_t& value,
                          std::int32_t defaultValue)
    {
        std::int32_t read = 0;
        if (stream.ReadInt32(name, read))
        {
            value = read;
            return true;
        }
        if (stream.IsIncremental())
            return true;
        value = defaultValue;
        return false;
    }

    inline bool ReadValue(const Serialization::IReadDataStream& stream, const char* name, bool& value,
                          bool defaultValue)
    {
        bool read = false;
        if (stream.ReadBool(name, read))
        {
            value = read;
            return true;
        }
        if (stream.IsIncremental())
            return true;
        value = defaultValue;
        return false;
    }

    // Writes a sub-object in the polymorphic member form ("isNull", "type" and its content); null writes an empty
    // member.
    inline bool WriteMember(Serialization::IWriteDataStream& stream, const char* name,
                            const Serialization::ITypeSerializable* object)
    {
        const Serialization::CTypeSerializer serializer(object);
        return stream.WriteObject(name, serializer);
    }

    // Before an incremental read changes a borrowed object in part, the holder takes a private clone, so that a
    // shared instance or a caller's object is never modified.
    template <class I> void MakeOwned(Core::TOwnership<const I>& member)
    {
        if (member.GetOwnership() != 1 && member.Get() != nullptr)
            member.Set(member.Get()->Clone(), 1);
    }

    // Reads a member that may be empty. A borrowed object is never changed in place (an incremental update goes
    // into a clone); on success the member owns what it holds. A missing or unreadable member leaves the member
    // as it was; the result follows the incremental rule.
    template <class I>
    bool ReadMember(const Serialization::IReadDataStream& stream, const char* name, Core::TOwnership<const I>& member)
    {
        Serialization::TOwnershipWithCloneTypeDeSerializer<I> reader(member);
        return IncrementalResult(stream.ReadObject(name, reader), stream);
    }

    // Reads a member that may never be empty; defaultObject is the class's default, typically a shared static
    // instance.
    //  - A full stream without a readable member gives the default, borrowed, and false.
    //  - A stored empty member gives an owned clone of the default: the read succeeded, so the holder owns what it
    //    holds, and a shared instance is never marked as owned.
    template <class I>
    bool ReadMember(const Serialization::IReadDataStream& stream, const char* name, Core::TOwnership<const I>& member,
                    const I& defaultObject)
    {
        Serialization::TOwnershipWithCloneTypeDeSerializer<I> reader(member);
        const bool read = stream.ReadObject(name, reader);
        if (!read && !stream.IsIncremental())
        {
            member.Set(&defaultObject, 0);
            return false;
        }
        if (member.Get() == nullptr)
            member.Set(defaultObject.Clone(), 1);
        return true;
    }
} // namespace Pellam::Math
