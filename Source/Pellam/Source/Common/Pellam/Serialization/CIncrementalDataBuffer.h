#pragma once

#include <cstdint>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Serialization
{
    class CIncrementalMemDataObject;
    class IDeSerialize;
    class ISerialize;

    // One value of an undo snapshot. Getters never convert between types: each is true only when the stored type
    // (and, for fixed-size types, the length) matches, and leaves its output untouched otherwise. Final: it is only
    // ever deleted through its own type.
    class CIncrementalDataBuffer final
    {
    public:
        // The stored type codes; the numbering is that of CDataBuffer.
        enum EType : int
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

        // The length of an object value: only a marker, never a byte count.
        static constexpr std::uint32_t kObjectLength = 0xFFFFFFFFu;

        // A non-zero length allocates that many bytes of undefined content; the type is None either way. The
        // context is borrowed and given to the nested snapshots this buffer creates.
        CIncrementalDataBuffer(std::uint32_t length, const Containers::IConstNamedAttributes* context);
        // Copies the bytes of a plain value; the copy of an object value is empty (None), since a nested snapshot
        // has exactly one owner.
        CIncrementalDataBuffer(const CIncrementalDataBuffer& source);
        CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;
        ~CIncrementalDataBuffer();

        virtual bool GetBool(bool& value) const;
        virtual bool GetInt32(std::int32_t& value) const;
        virtual bool GetInt64(std::int64_t& value) const;
        virtual bool GetFloat(float& value) const;
        virtual bool GetDouble(double& value) const;
        // A new[] copy of the text, null for a text stored without characters.
        virtual bool GetString(char*& value) const;
        // Sets size also when the type does not match (to 0).
        virtual bool GetBytes(void*& data, std::int32_t& size) const;
        // A new[] copy and its length; null and 0 for an empty value.
        virtual bool GetBytes(void*& data, std::uint32_t& size) const;
        // size is the buffer's capacity on entry: a null buffer only reports the length; too small a capacity
        // gives false with size set to the length.
        virtual bool GetBytesInto(void* buffer, std::uint32_t& size) const;
        // The object's DeSerializeFrom over the nested snapshot of an object value, and its result.
        virtual bool DeSerializeObject(IDeSerialize& object) const;

        virtual bool SetBool(const bool& value);
        virtual bool SetInt32(const std::int32_t& value);
        virtual bool SetInt64(const std::int64_t& value);
        virtual bool SetFloat(const float& value);
        virtual bool SetDouble(const double& value);
        // A null text stores a text without characters.
        virtual bool SetString(const char* value);
        // False, changing nothing, for a negative size or null data with a non-zero size.
        virtual bool SetBytes(const void* data, std::int32_t size);
        // Writes the object into a new nested snapshot based on the nested snapshot of previous (when previous
        // holds an object), so that the object's unchanged values are shared with it. identical tells whether the
        // nested snapshot came out identical to its base. The result is that of the object's SerializeTo.
        virtual bool SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous, bool& identical);

        // Floating-point values compare by their bits: a history must give back exactly what was stored, so -0
        // differs from +0 and a NaN equals the same NaN.
        virtual bool IsEqualBool(const bool& value) const;
        virtual bool IsEqualInt32(const std::int32_t& value) const;
        virtual bool IsEqualInt64(const std::int64_t& value) const;
        virtual bool IsEqualFloat(const float& value) const;
        virtual bool IsEqualDouble(const double& value) const;
        // Both null is equal.
        virtual bool IsEqualString(const char* value) const;
        // Both null is equal.
        virtual bool IsEqualBytes(const void* data, std::int32_t size) const;
        // Same type, length and bytes; two object values are equal only when they hold the same nested snapshot.
        virtual bool IsEqual(const CIncrementalDataBuffer& other) const;

        std::uint32_t GetLength() const { return m_Length; }
        const void* GetData() const { return m_pData; }
        int GetType() const { return m_Type; }
        // Takes over a new[] char array, or (type object) a nested snapshot, as the new value. What the buffer
        // held before is freed unless it is the very data attached.
        void Attach(void* data, std::uint32_t length, int type);
        // The nested snapshot of an object value, else null.
        CIncrementalMemDataObject* GetObject() const;

    private:
        // Frees the value and leaves the buffer empty (None).
        void Free();
        void StoreBytes(int type, const void* data, std::uint32_t length);
        template <class T> bool GetScalar(int type, T& value) const;
        template <class T> bool IsEqualScalar(int type, const T& value) const;

        std::uint32_t m_Length = 0;
        int m_Type = eNone;
        // A new[] char array, or the owned nested snapshot of an object value.
        void* m_pData = nullptr;
        const Containers::IConstNamedAttributes* m_pContext = nullptr;
    };
} // namespace Pellam::Serialization
