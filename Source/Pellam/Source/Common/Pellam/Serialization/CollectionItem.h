#pragma once

#include "Pellam/Core/Array.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <charconv>
#include <cstdint>
#include <type_traits>

// The item layout shared by the collection serializers: a count under the item name + "Count", and each item
// under the item name + its index in plain decimal from 0, stored with the write that matches its type.
namespace Pellam::Serialization::CollectionItem
{
    template <class T> inline constexpr bool kUnsupported = false;

    inline void MakeCountName(Core::CCharString& out, const char* itemName)
    {
        out.Set(itemName, false);
        out.Append("Count", false);
    }

    inline void MakeName(Core::CCharString& out, const char* itemName, int index)
    {
        char digits[16];
        // An int always fits; to_chars never follows the process locale.
        const auto result = std::to_chars(digits, digits + sizeof(digits), index);
        out.Set(itemName, false);
        out.Append(digits, static_cast<int>(result.ptr - digits), false);
    }

    template <class T> bool Write(IWriteDataStream& stream, const char* name, const T& item)
    {
        if constexpr (std::is_base_of_v<ISerialize, T>)
            return stream.WriteObject(name, item);
        else if constexpr (std::is_same_v<T, bool>)
            return stream.WriteBool(name, item);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return stream.WriteInt32(name, item);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return stream.WriteInt64(name, item);
        else if constexpr (std::is_same_v<T, float>)
            return stream.WriteFloat(name, item);
        else if constexpr (std::is_same_v<T, double>)
            return stream.WriteDouble(name, item);
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            return stream.WriteString(name, item);
        else
            static_assert(kUnsupported<T>, "no stream write matches this element type");
    }

    // An absent or unreadable item leaves the element as it was. A text element owns its text: a read text
    // replaces it and the old one is freed.
    template <class T> bool Read(const IReadDataStream& stream, const char* name, T& item)
    {
        if constexpr (std::is_base_of_v<IDeSerialize, T>)
            return stream.ReadObject(name, item);
        else if constexpr (std::is_same_v<T, bool>)
            return stream.ReadBool(name, item);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return stream.ReadInt32(name, item);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return stream.ReadInt64(name, item);
        else if constexpr (std::is_same_v<T, float>)
            return stream.ReadFloat(name, item);
        else if constexpr (std::is_same_v<T, double>)
            return stream.ReadDouble(name, item);
        else if constexpr (std::is_same_v<T, char*>)
        {
            char* text = nullptr;
            if (!stream.ReadString(name, text))
                return false;
            delete[] item;
            item = text;
            return true;
        }
        else
            static_assert(kUnsupported<T>, "no stream read matches this element type");
    }

    // Sets a vector's count, giving memory back when it shrinks.
    template <class T, class GrowthStrategy> void Resize(Core::TNCDynamicVector<T, GrowthStrategy>& vector, int count)
    {
        vector.SetCount(count, true);
    }

    template <class T> void Resize(Core::Array<T>& vector, int count)
    {
        vector.SetCount(count, T{});
    }

    // What an element that leaves a collection takes with it.
    template <class T> void Dispose(T& item)
    {
        if constexpr (std::is_same_v<T, char*>)
        {
            delete[] item;
            item = nullptr;
        }
    }
} // namespace Pellam::Serialization::CollectionItem
