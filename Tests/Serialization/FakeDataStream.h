/*
 * Lets tests write values through the stream interface and then inspect or change the stored map
 * directly. Named reads go through one typed lookup, which gives null for a missing name, a null
 * name or a value of another type, so these cases all return false with the output untouched.
 * Writes other than objects go through one store function that replaces the old entry together
 * with its type. Text and byte reads hand out new arrays that the caller releases with delete[],
 * except where the buffer is the caller's own.
 */
#pragma once

// A small in-memory stream for the serialization tests: a map from names to typed values, nested objects held as
// child streams. It follows the stream rules (exact names, no conversion between types, null names refused, a
// name written again replaced) and nothing more.

#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadWriteDataStream.h"
#include "Pellam/Serialization/ISerialize.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace SerializationTest
{
    // Only GetValue is used by the code under test.
    class CFakeContext : public virtual Pellam::Containers::IConstNamedAttributes
    {
    public:
        std::map<std::string, std::string> m_Values;

        // The returned pointer refers into m_Values and holds until that entry is changed or
        // removed. An unknown name gives null, a stored empty text does not.
        const char* GetValue(const char* name) const override
        {
            if (name == nullptr)
                return nullptr;
            const auto it = m_Values.find(name);
            return it != m_Values.end() ? it->second.c_str() : nullptr;
        }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateValuesIterator() const override { return nullptr; }
    };

    class CFakeDataStream : public virtual Pellam::Serialization::IReadWriteDataStream
    {
    public:
        using Text = std::optional<std::string>;
        using Bytes = std::vector<char>;
        using Child = std::shared_ptr<CFakeDataStream>;
        using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, Text, Bytes, Child>;

        // The context is borrowed, not owned, and is passed on to child streams, so it must
        // outlive them too.
        explicit CFakeDataStream(bool incremental = false,
                                 const Pellam::Containers::IConstNamedAttributes* context = nullptr)
            : m_Incremental(incremental), m_Context(context)
        {}

        // Nested objects are read with the parent's flag, as the undo history's streams are.
        bool m_Incremental;
        const Pellam::Containers::IConstNamedAttributes* m_Context;
        std::map<std::string, Value> m_Values;

        bool Has(const std::string& name) const { return m_Values.count(name) != 0; }
        // Returns a borrowed pointer, which is null both for an absent name and for a value that
        // is not an object.
        CFakeDataStream* GetChild(const std::string& name) const
        {
            const auto it = m_Values.find(name);
            if (it == m_Values.end() || !std::holds_alternative<Child>(it->second))
                return nullptr;
            return std::get<Child>(it->second).get();
        }
        // Creates (or replaces) an empty nested object, for building stored documents by hand.
        CFakeDataStream& AddChild(const std::string& name)
        {
            // The map and this local pointer share the child, so the returned reference stays
            // valid after the call, until the entry is replaced or removed.
            auto child = std::make_shared<CFakeDataStream>(m_Incremental, m_Context);
            m_Values[name] = child;
            return *child;
        }
        void Remove(const std::string& name) { m_Values.erase(name); }

        bool IsIncremental() const override { return m_Incremental; }
        bool ReadBool(const char* name, bool& value) const override { return Get(name, value); }
        bool ReadInt32(const char* name, std::int32_t& value) const override { return Get(name, value); }
        bool ReadInt64(const char* name, std::int64_t& value) const override { return Get(name, value); }
        bool ReadFloat(const char* name, float& value) const override { return Get(name, value); }
        bool ReadDouble(const char* name, double& value) const override { return Get(name, value); }

        // A stored null text is a successful read that gives null, unlike a missing one. An empty
        // text gives an array holding just the terminator.
        bool ReadString(const char* name, char*& value) const override
        {
            const Text* text = Find<Text>(name);
            if (text == nullptr)
                return false;
            value = nullptr;
            if (text->has_value())
            {
                value = new char[(*text)->size() + 1];
                std::memcpy(value, (*text)->c_str(), (*text)->size() + 1);
            }
            return true;
        }

        // Goes through the unsigned form with a local size, so the caller's size changes only on
        // success.
        bool ReadBytes(const char* name, void*& data, std::int32_t& size) const override
        {
            std::uint32_t unsignedSize = 0;
            if (!ReadBytes(name, data, unsignedSize))
                return false;
            size = static_cast<std::int32_t>(unsignedSize);
            return true;
        }

        bool ReadBytes(const char* name, void*& data, std::uint32_t& size) const override
        {
            const Bytes* bytes = Find<Bytes>(name);
            if (bytes == nullptr)
                return false;
            data = nullptr;
            size = static_cast<std::uint32_t>(bytes->size());
            // Empty data gives null and size 0 without an allocation, and still counts as a
            // successful read.
            if (!bytes->empty())
            {
                char* copy = new char[bytes->size()];
                std::memcpy(copy, bytes->data(), bytes->size());
                data = copy;
            }
            return true;
        }

        // Passes the parent's flag to the child at each read, so a change of m_Incremental after
        // writing reaches nested objects too. The method is const, but the child behind the shared
        // pointer is not. Once a child is found, the result is that of the object's own
        // DeSerializeFrom.
        bool ReadObject(const char* name, Pellam::Serialization::IDeSerialize& object) const override
        {
            const Child* child = Find<Child>(name);
            if (child == nullptr)
                return false;
            (*child)->m_Incremental = m_Incremental;
            return object.DeSerializeFrom(**child);
        }

        // Copies into the caller's buffer, with size as its capacity on entry and the stored
        // length on exit. With 4 bytes stored, a null buffer gives size 4 and true, a capacity of
        // 3 gives size 4 and false with nothing copied, and a capacity of 10 gives size 4 and
        // true.
        bool ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const override
        {
            const Bytes* bytes = Find<Bytes>(name);
            if (bytes == nullptr)
                return false;
            const std::uint32_t stored = static_cast<std::uint32_t>(bytes->size());
            if (buffer == nullptr)
            {
                size = stored;
                return true;
            }
            if (size < stored)
            {
                size = stored;
                return false;
            }
            if (stored > 0)
                std::memcpy(buffer, bytes->data(), stored);
            size = stored;
            return true;
        }

        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return m_Context; }

        bool WriteBool(const char* name, const bool& value) override { return Put(name, value); }
        bool WriteInt32(const char* name, const std::int32_t& value) override { return Put(name, value); }
        bool WriteInt64(const char* name, const std::int64_t& value) override { return Put(name, value); }
        bool WriteFloat(const char* name, const float& value) override { return Put(name, value); }
        bool WriteDouble(const char* name, const double& value) override { return Put(name, value); }

        bool WriteString(const char* name, const char* value) override
        {
            // An empty optional records a null text, which stays distinct from a stored empty
            // string.
            return Put(name, value != nullptr ? Text(value) : Text());
        }

        bool WriteBytes(const char* name, const void* data, std::int32_t size) override
        {
            // Null data is accepted only with size 0; a refused call leaves the old entry in
            // place.
            if (size < 0 || (data == nullptr && size > 0))
                return false;
            const char* first = static_cast<const char*>(data);
            return Put(name, size > 0 ? Bytes(first, first + size) : Bytes());
        }

        bool WriteObject(const char* name, const Pellam::Serialization::ISerialize& object) override
        {
            if (name == nullptr)
                return false;
            // The child starts with the parent's flag and context. The map shares it with this
            // local pointer, so what the object writes lands in the stored entry.
            auto child = std::make_shared<CFakeDataStream>(m_Incremental, m_Context);
            m_Values[name] = child;
            return object.SerializeTo(*child);
        }

    private:
        // T must be exactly one of the types listed in Value, since the match is by type; that is
        // why an int32 is never read as an int64.
        template <class T> const T* Find(const char* name) const
        {
            if (name == nullptr)
                return nullptr;
            const auto it = m_Values.find(name);
            if (it == m_Values.end() || !std::holds_alternative<T>(it->second))
                return nullptr;
            return &std::get<T>(it->second);
        }

        template <class T> bool Get(const char* name, T& value) const
        {
            const T* stored = Find<T>(name);
            if (stored == nullptr)
                return false;
            value = *stored;
            return true;
        }

        // Takes the value by copy and moves it into the map. Only a null name is refused; an empty
        // one is stored like any other.
        template <class T> bool Put(const char* name, T value)
        {
            if (name == nullptr)
                return false;
            m_Values[name] = std::move(value);
            return true;
        }
    };
} // namespace SerializationTest
