#pragma once

#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/IReadWriteDataHolder.h"
#include "Pellam/Serialization/ISerializable.h"

#include <cstdint>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Serialization
{
    class CMemDataObject;
    class IReadDataStream;
    class IWriteDataStream;

    // The typed value cell: one value of any stream type. Reads never convert between types. Serialized as a
    // "type" text (the type's name) and a "value" of that type.
    class CDataBuffer : public virtual IReadWriteDataHolder, public virtual ISerializable
    {
    public:
        // Stored type indexes; the numbering is shared with the undo history's value cells.
        enum EType : std::int32_t
        {
            eNone = 0,
            eObject = 1,
            eBool = 2,
            eInt32 = 3,
            eFloat32 = 4,
            eFloat64 = 5,
            eString = 6,
            eBytes = 7,
            eInt64 = 8,
        };

        // size > 0 allocates that many bytes of undefined content; the type is None either way.
        explicit CDataBuffer(std::uint32_t size = 0, const Containers::IConstNamedAttributes* context = nullptr);
        ~CDataBuffer() override;

        // A copy would have to own its own nested object; nothing needs one.
        CDataBuffer(const CDataBuffer&) = delete;
        CDataBuffer& operator=(const CDataBuffer&) = delete;

        bool IsIncremental() const override;
        bool ReadBool(bool& value) const override;
        bool ReadInt32(std::int32_t& value) const override;
        bool ReadInt64(std::int64_t& value) const override;
        bool ReadFloat(float& value) const override;
        bool ReadDouble(double& value) const override;
        // A String value without text gives null and true.
        bool ReadString(char*& value) const override;
        bool ReadBytes(void*& data, std::int32_t& size) const override;
        bool ReadBytes(void*& data, std::uint32_t& size) const override;
        // The object's DeSerializeFrom over the nested object of an Object value.
        bool ReadObject(IDeSerialize& object) const override;
        const Containers::IConstNamedAttributes* GetContext() const override;

        bool WriteBool(const bool& value) override;
        bool WriteInt32(const std::int32_t& value) override;
        bool WriteInt64(const std::int64_t& value) override;
        bool WriteFloat(const float& value) override;
        bool WriteDouble(const double& value) override;
        // Null stores a String value without text.
        bool WriteString(const char* value) override;
        // False, changing nothing, for a negative size or null data with a non-zero size.
        bool WriteBytes(const void* data, std::int32_t size) override;
        // An Object value already held is written over, not emptied: attributes the object does not write stay.
        bool WriteObject(const ISerialize& object) override;

        // As the stream operation, on a Bytes value only.
        virtual bool ReadBytesInto(void* buffer, std::uint32_t& size) const;

        // True when the buffer holds that type and an equal value. A null text equals a String value without
        // text; null data equals a Bytes value without data.
        virtual bool IsEqual(const bool& value) const;
        virtual bool IsEqual(const std::int32_t& value) const;
        virtual bool IsEqual(const std::int64_t& value) const;
        virtual bool IsEqual(const float& value) const;
        virtual bool IsEqual(const double& value) const;
        virtual bool IsEqual(const char* text) const;
        virtual bool IsEqual(const void* data, std::int32_t size) const;

        bool SerializeTo(IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const IReadDataStream& stream) override;

        virtual const char* GetTypeID() const;

        // Writes the value under name with the write of its own type; a nested object is copied attribute by
        // attribute. False for None and for a String value without text.
        virtual bool WriteTo(IWriteDataStream& stream, const char* name) const;

        std::int32_t GetType() const { return m_Type; }
        std::uint32_t GetSize() const { return m_Size; }

    private:
        static const char* GetTypeName(std::int32_t type);
        static std::int32_t FindTypeByName(const char* name);
        static std::uint32_t GetScalarSize(std::int32_t type);

        bool HoldsScalar(std::int32_t type) const;
        bool HoldsObject() const;
        CMemDataObject* GetObject() const;
        char* GetBytes() const;

        // Frees what the buffer holds; a buffer without data keeps its type.
        void Clear();
        // Stores size bytes of a scalar type, in place when the type and size already match.
        void StoreScalar(std::int32_t type, const void* value, std::uint32_t size);
        template <class T> bool ReadScalar(std::int32_t type, T& value) const;
        template <class T> bool IsEqualScalar(std::int32_t type, const T& value) const;
        template <class T> bool ReadScalarValue(const IReadDataStream& stream, std::int32_t type);

        bool m_bIncremental = false;
        std::uint32_t m_Size = 0;
        std::int32_t m_Type = eNone;
        // A new[] char buffer, or the owned nested CMemDataObject of an Object value.
        void* m_pData = nullptr;
        const Containers::IConstNamedAttributes* m_pContext = nullptr;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::CDataBuffer);
