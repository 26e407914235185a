#include "Pellam/Serialization/CDataBuffer.h"

#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CMemDataObjectWriter.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

namespace Pellam::Serialization
{
    namespace
    {
        // The size field of an Object value; it matches no scalar size.
        constexpr std::uint32_t kObjectSizeMarker = 0xFFFFFFFFu;

        // Indexed by type; these names are what stored documents carry.
        constexpr const char* kTypeNames[] = {"None",    "Object", "Bool",  "Int32", "Float32",
                                              "Float64", "String", "Bytes", "Int64"};
        constexpr std::int32_t kTypeCount = static_cast<std::int32_t>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));

        char* CopyBytes(const void* data, std::uint32_t size)
        {
            if (size == 0)
                return nullptr;
            char* copy = new char[size];
            std::memcpy(copy, data, size);
            return copy;
        }
    } // namespace

    CDataBuffer::CDataBuffer(std::uint32_t size, const Containers::IConstNamedAttributes* context)
        : m_Size(size), m_pData(size > 0 ? new char[size] : nullptr), m_pContext(context)
    {}

    CDataBuffer::~CDataBuffer()
    {
        Clear();
    }

    const char* CDataBuffer::GetTypeName(std::int32_t type)
    {
        return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
    }

    std::int32_t CDataBuffer::FindTypeByName(const char* name)
    {
        if (name == nullptr)
            return -1;
        for (std::int32_t type = 0; type < kTypeCount; ++type)
        {
            if (std::strcmp(name, kTypeNames[type]) == 0)
                return type;
        }
        return -1;
    }

    std::uint32_t CDataBuffer::GetScalarSize(std::int32_t type)
    {
        switch (type)
        {
        case eBool:
            return 1;
        case eInt32:
        case eFloat32:
            return 4;
        case eFloat64:
        case eInt64:
            return 8;
        default:
            return 0;
        }
    }

    bool CDataBuffer::HoldsScalar(std::int32_t type) const
    {
        return m_Type == type && m_Size == GetScalarSize(type) && m_pData != nullptr;
    }

    bool CDataBuffer::HoldsObject() const
    {
        return m_Type == eObject && m_pData != nullptr;
    }

    CMemDataObject* CDataBuffer::GetObject() const
    {
        return static_cast<CMemDataObject*>(m_pData);
    }

    char* CDataBuffer::GetBytes() const
    {
        return static_cast<char*>(m_pData);
    }

    void CDataBuffer::Clear()
    {
        if (m_pData == nullptr)
            return;
        if (m_Type == eObject)
            delete GetObject();
        else
            delete[] GetBytes();
        m_pData = nullptr;
        m_Size = 0;
        m_Type = eNone;
    }

    void CDataBuffer::StoreScalar(std::int32_t type, const void* value, std::uint32_t size)
    {
        if (m_Type == type && m_Size == size)
        {
            if (m_pData == nullptr)
                m_pData = new char[size];
            std::memcpy(m_pData, value, size);
            return;
        }
        char* bytes = CopyBytes(value, size);
        Clear();
        m_pData = bytes;
        m_Size = size;
        m_Type = type;
    }

    template <class T> bool CDataBuffer::ReadScalar(std::int32_t type, T& value) const
    {
        static_assert(sizeof(T) > 1, "booleans are stored as one byte and read apart");
        if (!HoldsScalar(type))
            return false;
        std::memcpy(&value, m_pData, sizeof(T));
        return true;
    }

    template <class T> bool CDataBuffer::IsEqualScalar(std::int32_t type, const T& value) const
    {
        T held{};
        return ReadScalar(type, held) && held == value;
    }

    bool CDataBuffer::IsIncremental() const
    {
        return m_bIncremental;
    }

    bool CDataBuffer::ReadBool(bool& value) const
    {
        if (!HoldsScalar(eBool))
            return false;
        value = *GetBytes() != 0;
        return true;
    }

    bool CDataBuffer::ReadInt32(std::int32_t& value) const
    {
        return ReadScalar(eInt32, value);
    }

    bool CDataBuffer::ReadInt64(std::int64_t& value) const
    {
        return ReadScalar(eInt64, value);
    }

    bool CDataBuffer::ReadFloat(float& value) const
    {
        return ReadScalar(eFloat32, value);
    }

    bool CDataBuffer::ReadDouble(double& value) const
    {
        return ReadScalar(eFloat64, value);
    }

    bool CDataBuffer::ReadString(char*& value) const
    {
        if (m_Type != eString)
            return false;
        value = m_pData != nullptr ? CopyBytes(m_pData, m_Size) : nullptr;
        return true;
    }

    bool CDataBuffer::ReadBytes(void*& data, std::int32_t& size) const
    {
        std::uint32_t stored = 0;
        // A value too large for a signed size is refused before anything is copied.
        if (m_Type == eBytes && m_Size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        {
            size = 0;
            return false;
        }
        const bool ok = ReadBytes(data, stored);
        size = static_cast<std::int32_t>(stored);
        return ok;
    }

    bool CDataBuffer::ReadBytes(void*& data, std::uint32_t& size) const
    {
        if (m_Type != eBytes)
            return false;
        if (m_pData == nullptr)
        {
            data = nullptr;
            size = 0;
            return true;
        }
        data = CopyBytes(m_pData, m_Size);
        size = m_Size;
        return true;
    }

    bool CDataBuffer::ReadObject(IDeSerialize& object) const
    {
        if (!HoldsObject())
            return false;
        return object.DeSerializeFrom(*GetObject());
    }

    const Containers::IConstNamedAttributes* CDataBuffer::GetContext() const
    {
        return m_pContext;
    }

    bool CDataBuffer::ReadBytesInto(void* buffer, std::uint32_t& size) const
    {
        if (m_Type != eBytes)
            return false;
        const std::uint32_t stored = m_pData != nullptr ? m_Size : 0;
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
            std::memcpy(buffer, m_pData, stored);
        size = stored;
        return true;
    }

    bool CDataBuffer::WriteBool(const bool& value)
    {
        const unsigned char byte = value ? 1 : 0;
        StoreScalar(eBool, &byte, 1);
        return true;
    }

    bool CDataBuffer::WriteInt32(const std::int32_t& value)
    {
        StoreScalar(eInt32, &value, sizeof(value));
        return true;
    }

    bool CDataBuffer::WriteInt64(const std::int64_t& value)
    {
        StoreScalar(eInt64, &value, sizeof(value));
        return true;
    }

    bool CDataBuffer::WriteFloat(const float& value)
    {
        StoreScalar(eFloat32, &value, sizeof(value));
        return true;
    }

    bool CDataBuffer::WriteDouble(const double& value)
    {
        StoreScalar(eFloat64, &value, sizeof(value));
        return true;
    }

    bool CDataBuffer::WriteString(const char* value)
    {
        std::uint32_t size = 0;
        if (value != nullptr)
        {
            const std::size_t length = std::strlen(value);
            if (length >= std::numeric_limits<std::uint32_t>::max())
                return false;
            size = static_cast<std::uint32_t>(length + 1);
        }
        // Copied before clearing: the text may be this buffer's own.
        char* copy = value != nullptr ? CopyBytes(value, size) : nullptr;
        Clear();
        m_pData = copy;
        m_Size = size;
        m_Type = eString;
        return true;
    }

    bool CDataBuffer::WriteBytes(const void* data, std::int32_t size)
    {
        if (size < 0 || (data == nullptr && size > 0))
            return false;
        const std::uint32_t count = static_cast<std::uint32_t>(size);
        if (m_Type == eBytes && m_Size == count && (m_pData != nullptr || count == 0))
        {
            if (count > 0)
                std::memmove(m_pData, data, count);
            return true;
        }
        // Copied before clearing: the bytes may be this buffer's own.
        char* copy = CopyBytes(data, count);
        Clear();
        m_pData = copy;
        m_Size = count;
        m_Type = eBytes;
        return true;
    }

    bool CDataBuffer::WriteObject(const ISerialize& object)
    {
        if (!HoldsObject())
        {
            auto nested = std::make_unique<CMemDataObject>(m_pContext);
            Clear();
            m_pData = nested.release();
            m_Size = kObjectSizeMarker;
            m_Type = eObject;
        }
        // The nested object keeps whatever the object managed to write.
        object.SerializeTo(*GetObject());
        return true;
    }

    bool CDataBuffer::IsEqual(const bool& value) const
    {
        bool held = false;
        return ReadBool(held) && held == value;
    }

    bool CDataBuffer::IsEqual(const std::int32_t& value) const
    {
        return IsEqualScalar(eInt32, value);
    }

    bool CDataBuffer::IsEqual(const std::int64_t& value) const
    {
        return IsEqualScalar(eInt64, value);
    }

    // A NaN equals nothing, not even the NaN it was written from.
    bool CDataBuffer::IsEqual(const float& value) const
    {
        return IsEqualScalar(eFloat32, value);
    }

    bool CDataBuffer::IsEqual(const double& value) const
    {
        return IsEqualScalar(eFloat64, value);
    }

    bool CDataBuffer::IsEqual(const char* text) const
    {
        if (m_Type != eString)
            return false;
        if (text == nullptr)
            return m_pData == nullptr;
        if (m_pData == nullptr || m_Size == 0)
            return false;
        return m_Size - 1 == std::strlen(text) && std::memcmp(m_pData, text, m_Size) == 0;
    }

    bool CDataBuffer::IsEqual(const void* data, std::int32_t size) const
    {
        if (m_Type != eBytes || size < 0)
            return false;
        if (data == nullptr)
            return m_pData == nullptr;
        if (m_Size != static_cast<std::uint32_t>(size))
            return false;
        return size == 0 || (m_pData != nullptr && std::memcmp(m_pData, data, m_Size) == 0);
    }

    bool CDataBuffer::SerializeTo(IWriteDataStream& stream) const
    {
        const char* typeName = GetTypeName(m_Type);
        if (typeName == nullptr)
            return false;
        const bool typeWritten = stream.WriteString("type", typeName);

        switch (m_Type)
        {
        case eObject:
            // A nested object that fails to write does not fail the value.
            if (HoldsObject())
                stream.WriteObject("value", *GetObject());
            return typeWritten;
        case eBool: {
            bool value = false;
            return ReadBool(value) && stream.WriteBool("value", value) && typeWritten;
        }
        case eInt32: {
            std::int32_t value = 0;
            return ReadInt32(value) && stream.WriteInt32("value", value) && typeWritten;
        }
        case eInt64: {
            std::int64_t value = 0;
            return ReadInt64(value) && stream.WriteInt64("value", value) && typeWritten;
        }
        case eFloat32: {
            float value = 0.0f;
            return ReadFloat(value) && stream.WriteFloat("value", value) && typeWritten;
        }
        case eFloat64: {
            double value = 0.0;
            return ReadDouble(value) && stream.WriteDouble("value", value) && typeWritten;
        }
        case eString:
            return stream.WriteString("value", GetBytes()) && typeWritten;
        case eBytes:
            if (m_Size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
                return false;
            return stream.WriteBytes("value", m_pData, static_cast<std::int32_t>(m_Size)) && typeWritten;
        default:
            return typeWritten;
        }
    }

    template <class T> bool CDataBuffer::ReadScalarValue(const IReadDataStream& stream, std::int32_t type)
    {
        T value{};
        bool read = false;
        if constexpr (std::is_same_v<T, bool>)
            read = stream.ReadBool("value", value);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            read = stream.ReadInt32("value", value);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            read = stream.ReadInt64("value", value);
        else if constexpr (std::is_same_v<T, float>)
            read = stream.ReadFloat("value", value);
        else
            read = stream.ReadDouble("value", value);

        if (read)
        {
            if constexpr (std::is_same_v<T, bool>)
                WriteBool(value);
            else
                StoreScalar(type, &value, sizeof(value));
            return true;
        }
        // An incremental stream that leaves the value out keeps the one held.
        if (!(stream.IsIncremental() && m_Type == type))
            Clear();
        return false;
    }

    bool CDataBuffer::DeSerializeFrom(const IReadDataStream& stream)
    {
        char* typeText = nullptr;
        std::int32_t type = -1;
        if (stream.ReadString("type", typeText))
        {
            type = FindTypeByName(typeText);
            delete[] typeText;
        }
        bool result = true;
        if (type < 0)
        {
            if (!stream.IsIncremental())
                return false;
            type = m_Type;
            result = false;
        }

        switch (type)
        {
        case eNone:
            Clear();
            return true;
        case eBool:
            return ReadScalarValue<bool>(stream, type);
        case eInt32:
            return ReadScalarValue<std::int32_t>(stream, type);
        case eInt64:
            return ReadScalarValue<std::int64_t>(stream, type);
        case eFloat32:
            return ReadScalarValue<float>(stream, type);
        case eFloat64:
            return ReadScalarValue<double>(stream, type);
        case eString: {
            char* text = nullptr;
            if (stream.ReadString("value", text))
            {
                std::unique_ptr<char[]> owned(text);
                Clear();
                m_Size = text != nullptr ? static_cast<std::uint32_t>(std::strlen(text) + 1) : 0;
                m_pData = owned.release();
                m_Type = eString;
                return result;
            }
            if (stream.IsIncremental() && m_Type == eString)
                return result;
            Clear();
            return false;
        }
        case eBytes: {
            void* data = nullptr;
            std::uint32_t size = 0;
            if (stream.ReadBytes("value", data, size))
            {
                std::unique_ptr<char[]> owned(static_cast<char*>(data));
                if (size == 0)
                    owned.reset();
                Clear();
                m_Size = owned != nullptr ? size : 0;
                m_pData = owned.release();
                m_Type = eBytes;
                return result;
            }
            if (stream.IsIncremental() && m_Type == eBytes)
                return result;
            Clear();
            return false;
        }
        case eObject: {
            const bool existed = HoldsObject();
            if (!existed)
            {
                auto nested = std::make_unique<CMemDataObject>(m_pContext);
                Clear();
                m_pData = nested.release();
                m_Size = kObjectSizeMarker;
                m_Type = eObject;
            }
            if (stream.ReadObject("value", *GetObject()))
                return result;
            if (stream.IsIncremental() && existed)
                return result;
            Clear();
            return false;
        }
        default:
            return false;
        }
    }

    const char* CDataBuffer::GetTypeID() const
    {
        return Runtime::TTypeInfo<CDataBuffer>::GetInstance().GetTypeID();
    }

    bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
    {
        if (m_pData == nullptr)
        {
            // Zero bytes are still a value; a String without text is not.
            if (m_Type == eBytes)
                return stream.WriteBytes(name, nullptr, static_cast<std::int32_t>(m_Size));
            return false;
        }
        switch (m_Type)
        {
        case eObject:
            return stream.WriteObject(name, CMemDataObjectWriter(GetObject()));
        case eBool: {
            bool value = false;
            return ReadBool(value) && stream.WriteBool(name, value);
        }
        case eInt32: {
            std::int32_t value = 0;
            return ReadInt32(value) && stream.WriteInt32(name, value);
        }
        case eInt64: {
            std::int64_t value = 0;
            return ReadInt64(value) && stream.WriteInt64(name, value);
        }
        case eFloat32: {
            float value = 0.0f;
            return ReadFloat(value) && stream.WriteFloat(name, value);
        }
        case eFloat64: {
            double value = 0.0;
            return ReadDouble(value) && stream.WriteDouble(name, value);
        }
        case eString:
            return stream.WriteString(name, GetBytes());
        case eBytes:
            if (m_Size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
                return false;
            return stream.WriteBytes(name, m_pData, static_cast<std::int32_t>(m_Size));
        default:
            return false;
        }
    }
} // namespace Pellam::Serialization

PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::CDataBuffer, "Serialization::CDataBuffer",
                        "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}");

// Stored documents and the undo history create buffers by this identifier.
template class Pellam::Runtime::TStaticFactory<::Pellam::Serialization::CDataBuffer,
                                               ::Pellam::Serialization::CDataBuffer>;
