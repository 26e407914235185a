#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Pellam::Serialization
{
    namespace Detail
    {
        // The name is taken over only when it was read; a text stored without characters may come back as null.
        inline bool ReadElementName(const IReadDataStream& stream, Core::CCharString& name)
        {
            char* text = nullptr;
            if (!stream.ReadString("name", text))
                return false;
            if (text != nullptr)
                name.Adopt(text);
            else
                name.Set("", false);
            return true;
        }
    } // namespace Detail

    // A name and a value, stored as the text "name" and the value "value": a Double, an Int32, or a nested
    // object for a serializable T (a whole model state, which is how groups and metadata nest).
    template <class T> class TSerializableNamedValue : public virtual ISerializable
    {
        static_assert(std::is_same_v<T, double> || std::is_same_v<T, std::int32_t> ||
                          std::is_base_of_v<ISerializable, T>,
                      "no stream value matches this element type");

    public:
        TSerializableNamedValue() : m_name(""), m_value() {}
        TSerializableNamedValue(const char* name, const T& value) : m_name(name != nullptr ? name : ""), m_value(value)
        {}
        TSerializableNamedValue(const TSerializableNamedValue& other)
            : ISerialize(), IDeSerialize(), ISerializable(), m_name(other.m_name), m_value(other.m_value)
        {}
        TSerializableNamedValue(TSerializableNamedValue&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
            : ISerialize(), IDeSerialize(), ISerializable(), m_name(other.m_name), m_value(std::move(other.m_value))
        {}
        TSerializableNamedValue& operator=(const TSerializableNamedValue&) = delete;
        ~TSerializableNamedValue() override = default;

        const char* GetName() const { return m_name.GetCString(); }

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            const bool nameWritten = stream.WriteString("name", m_name.GetCString());
            bool valueWritten;
            if constexpr (std::is_same_v<T, double>)
                valueWritten = stream.WriteDouble("value", m_value);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                valueWritten = stream.WriteInt32("value", m_value);
            else
                valueWritten = stream.WriteObject("value", m_value);
            return nameWritten && valueWritten;
        }

        // No incremental fallback: a missing number or nested state fails on any stream.
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            const bool nameRead = Detail::ReadElementName(stream, m_name);
            bool valueRead;
            if constexpr (std::is_same_v<T, double>)
                valueRead = stream.ReadDouble("value", m_value);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                valueRead = stream.ReadInt32("value", m_value);
            else
                valueRead = stream.ReadObject("value", m_value);
            return nameRead && valueRead;
        }

        Core::CCharString m_name;
        T m_value;
    };

    // The text instance: the element owns its text, kept in a second string.
    template <> class TSerializableNamedValue<char*> : public virtual ISerializable
    {
    public:
        TSerializableNamedValue() : m_name(""), m_value("") {}
        TSerializableNamedValue(const char* name, const char* value)
            : m_name(name != nullptr ? name : ""), m_value(value != nullptr ? value : "")
        {}
        TSerializableNamedValue(const TSerializableNamedValue& other)
            : ISerialize(), IDeSerialize(), ISerializable(), m_name(other.m_name), m_value(other.m_value)
        {}
        TSerializableNamedValue& operator=(const TSerializableNamedValue&) = delete;
        ~TSerializableNamedValue() override = default;

        const char* GetName() const { return m_name.GetCString(); }
        const char* GetValue() const { return m_value.GetCString(); }

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            const bool nameWritten = stream.WriteString("name", m_name.GetCString());
            const bool valueWritten = stream.WriteString("value", m_value.GetCString());
            return nameWritten && valueWritten;
        }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            const bool nameRead = Detail::ReadElementName(stream, m_name);
            char* text = nullptr;
            const bool valueRead = stream.ReadString("value", text);
            if (valueRead)
            {
                if (text != nullptr)
                    m_value.Adopt(text);
                else
                    m_value.Set("", false);
            }
            return (nameRead && valueRead) || stream.IsIncremental();
        }

        Core::CCharString m_name;
        Core::CCharString m_value;
    };
} // namespace Pellam::Serialization
