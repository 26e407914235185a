/*
 * Holds one typed value as a tagged block of memory: a type code, a length and a pointer that is
 * either a char array or an owned nested snapshot. Plain setters go through StoreBytes, which
 * replaces the old value with a private copy, while SetObject and Attach hand over memory that
 * already exists. Getters and comparisons check the type code first, then the length where the
 * type has a fixed size. The type code also decides how Free deletes the memory, so type, length
 * and pointer must always change together.
 */
#include "Pellam/Serialization/CIncrementalDataBuffer.h"

#include "Pellam/Serialization/CDataBuffer.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

#include <cstring>
#include <memory>

namespace Pellam::Serialization
{
    namespace
    {
        // Taking both codes as int allows enumerators of two unrelated enums to be compared
        // without a mixed-enum comparison.
        constexpr bool SameCode(int a, int b)
        {
            return a == b;
        }

        // The caller owns the result and frees it with delete[]. No data is always a null pointer,
        // never a zero-length array, which the null tests in the getters and comparisons rely on.
        char* CopyIncrementalBytes(const void* data, std::uint32_t length)
        {
            if (length == 0 || data == nullptr)
                return nullptr;
            char* copy = new char[length];
            std::memcpy(copy, data, length);
            return copy;
        }
    } // namespace

    // Renumbering one of the two enums alone stops the build here.
    static_assert(SameCode(CIncrementalDataBuffer::eObject, CDataBuffer::eObject) &&
                      SameCode(CIncrementalDataBuffer::eBool, CDataBuffer::eBool) &&
                      SameCode(CIncrementalDataBuffer::eInt32, CDataBuffer::eInt32) &&
                      SameCode(CIncrementalDataBuffer::eFloat32, CDataBuffer::eFloat32) &&
                      SameCode(CIncrementalDataBuffer::eFloat64, CDataBuffer::eFloat64) &&
                      SameCode(CIncrementalDataBuffer::eString, CDataBuffer::eString) &&
                      SameCode(CIncrementalDataBuffer::eBytes, CDataBuffer::eBytes) &&
                      SameCode(CIncrementalDataBuffer::eInt64, CDataBuffer::eInt64),
                  "the history shares the stored type numbering");

    // The type keeps its default of None, so Free releases this array with delete[].
    CIncrementalDataBuffer::CIncrementalDataBuffer(std::uint32_t length,
                                                   const Containers::IConstNamedAttributes* context)
        : m_Length(length), m_pData(length != 0 ? new char[length] : nullptr), m_pContext(context)
    {}

    CIncrementalDataBuffer::CIncrementalDataBuffer(const CIncrementalDataBuffer& source) : m_pContext(source.m_pContext)
    {
        // The members keep their defaults here, so the copy does not share the nested snapshot and
        // it cannot be deleted twice.
        if (source.m_Type == eObject)
            return;
        m_pData = CopyIncrementalBytes(source.m_pData, source.m_Length);
        // The length follows the copied data: a source with a length but a null pointer gives a
        // copy of length 0.
        m_Length = m_pData != nullptr ? source.m_Length : 0;
        m_Type = source.m_Type;
    }

    CIncrementalDataBuffer::~CIncrementalDataBuffer()
    {
        Free();
    }

    void CIncrementalDataBuffer::Free()
    {
        // The pointer is untyped, so the type code alone selects the matching delete; it must be
        // read before it is reset below.
        if (m_Type == eObject)
            delete static_cast<CIncrementalMemDataObject*>(m_pData);
        else
            delete[] static_cast<char*>(m_pData);
        m_pData = nullptr;
        m_Length = 0;
        m_Type = eNone;
    }

    // The type is kept even without data: eString with null and 0 stays a text value, distinct
    // from None. If the allocation throws, the old value is still in place.
    void CIncrementalDataBuffer::StoreBytes(int type, const void* data, std::uint32_t length)
    {
        // Copied before freeing, in case data points into the old value.
        char* copy = CopyIncrementalBytes(data, length);
        Free();
        m_pData = copy;
        m_Length = copy != nullptr ? length : 0;
        m_Type = type;
    }

    // The type must fit the way data was allocated, because Free later chooses between deleting a
    // snapshot and deleting an array by it.
    void CIncrementalDataBuffer::Attach(void* data, std::uint32_t length, int type)
    {
        // Attaching the pointer already held only replaces length and type; freeing it first would
        // leave m_pData dangling.
        if (data != m_pData)
            Free();
        m_pData = data;
        m_Length = length;
        m_Type = type;
    }

    CIncrementalMemDataObject* CIncrementalDataBuffer::GetObject() const
    {
        // The marker length kObjectLength passes the non-zero test. An object value with length 0
        // reads as having no nested snapshot, although Free still deletes its pointer.
        return m_Type == eObject && m_Length != 0 ? static_cast<CIncrementalMemDataObject*>(m_pData) : nullptr;
    }

    template <class T> bool CIncrementalDataBuffer::GetScalar(int type, T& value) const
    {
        if (m_Type != type || m_Length != sizeof(T) || m_pData == nullptr)
            return false;
        // The bytes are copied out rather than read through a cast pointer, as the storage is a
        // plain char array.
        std::memcpy(&value, m_pData, sizeof(T));
        return true;
    }

    template <class T> bool CIncrementalDataBuffer::IsEqualScalar(int type, const T& value) const
    {
        return m_Type == type && m_Length == sizeof(T) && m_pData != nullptr &&
               std::memcmp(m_pData, &value, sizeof(T)) == 0;
    }

    bool CIncrementalDataBuffer::GetBool(bool& value) const
    {
        // Bool does not use GetScalar: the stored form is one byte whatever sizeof(bool) is, and a
        // byte such as 2 must become true rather than be copied into a bool.
        if (m_Type != eBool || m_Length != 1 || m_pData == nullptr)
            return false;
        value = *static_cast<const unsigned char*>(m_pData) != 0;
        return true;
    }

    bool CIncrementalDataBuffer::GetInt32(std::int32_t& value) const
    {
        return GetScalar(eInt32, value);
    }

    bool CIncrementalDataBuffer::GetInt64(std::int64_t& value) const
    {
        return GetScalar(eInt64, value);
    }

    bool CIncrementalDataBuffer::GetFloat(float& value) const
    {
        return GetScalar(eFloat32, value);
    }

    bool CIncrementalDataBuffer::GetDouble(double& value) const
    {
        return GetScalar(eFloat64, value);
    }

    // The caller owns the copy and frees it with delete[].
    bool CIncrementalDataBuffer::GetString(char*& value) const
    {
        if (m_Type != eString)
            return false;
        if (m_Length == 0 || m_pData == nullptr)
        {
            value = nullptr;
            return true;
        }
        // The stored length counts the terminator, so "abc" is 4 bytes and index 3 is the one
        // overwritten below.
        char* copy = CopyIncrementalBytes(m_pData, m_Length);
        // A text taken over with Attach may lack its terminator; the copy never does.
        copy[m_Length - 1] = '\0';
        value = copy;
        return true;
    }

    bool CIncrementalDataBuffer::GetBytes(void*& data, std::int32_t& size) const
    {
        // Starting at 0 gives size a defined value when the other overload returns false without
        // setting it.
        std::uint32_t length = 0;
        const bool result = GetBytes(data, length);
        // The cast keeps any length stored by SetBytes, which accepts only non-negative 32-bit
        // sizes.
        size = static_cast<std::int32_t>(length);
        return result;
    }

    bool CIncrementalDataBuffer::GetBytes(void*& data, std::uint32_t& size) const
    {
        if (m_Type != eBytes)
            return false;
        data = CopyIncrementalBytes(m_pData, m_Length);
        size = data != nullptr ? m_Length : 0;
        return true;
    }

    // For a 5-byte value, a null buffer gives true and size 5, a capacity of 3 gives false and
    // size 5 with the buffer untouched, and a capacity of 8 copies 5 bytes and sets size to 5.
    bool CIncrementalDataBuffer::GetBytesInto(void* buffer, std::uint32_t& size) const
    {
        if (m_Type != eBytes)
            return false;
        if (buffer == nullptr)
        {
            size = m_pData != nullptr ? m_Length : 0;
            return true;
        }
        // An empty value succeeds with any capacity, including 0.
        if (m_Length == 0 || m_pData == nullptr)
        {
            size = 0;
            return true;
        }
        if (size < m_Length)
        {
            size = m_Length;
            return false;
        }
        std::memcpy(buffer, m_pData, m_Length);
        size = m_Length;
        return true;
    }

    bool CIncrementalDataBuffer::DeSerializeObject(IDeSerialize& object) const
    {
        CIncrementalMemDataObject* nested = GetObject();
        // Without a nested snapshot the object is not called at all and keeps its state.
        return nested != nullptr && object.DeSerializeFrom(*nested);
    }

    bool CIncrementalDataBuffer::SetBool(const bool& value)
    {
        // Writing exactly 0 or 1 gives equal bools equal bytes, which IsEqual between two buffers
        // compares.
        const unsigned char byte = value ? 1 : 0;
        StoreBytes(eBool, &byte, 1);
        return true;
    }

    bool CIncrementalDataBuffer::SetInt32(const std::int32_t& value)
    {
        StoreBytes(eInt32, &value, sizeof(value));
        return true;
    }

    bool CIncrementalDataBuffer::SetInt64(const std::int64_t& value)
    {
        StoreBytes(eInt64, &value, sizeof(value));
        return true;
    }

    bool CIncrementalDataBuffer::SetFloat(const float& value)
    {
        StoreBytes(eFloat32, &value, sizeof(value));
        return true;
    }

    bool CIncrementalDataBuffer::SetDouble(const double& value)
    {
        StoreBytes(eFloat64, &value, sizeof(value));
        return true;
    }

    bool CIncrementalDataBuffer::SetString(const char* value)
    {
        // The terminator is stored too: "abc" takes 4 bytes and "" takes 1, which keeps an empty
        // text apart from a null one of length 0.
        StoreBytes(eString, value, value != nullptr ? static_cast<std::uint32_t>(std::strlen(value) + 1) : 0);
        return true;
    }

    bool CIncrementalDataBuffer::SetBytes(const void* data, std::int32_t size)
    {
        // Tested before the cast below, which would turn -1 into 4294967295.
        if (size < 0 || (data == nullptr && size != 0))
            return false;
        StoreBytes(eBytes, data, static_cast<std::uint32_t>(size));
        return true;
    }

    bool CIncrementalDataBuffer::SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous,
                                           bool& identical)
    {
        // Freed before previous is looked at, so passing this same buffer as previous yields no
        // base.
        Free();
        const CIncrementalMemDataObject* base = previous != nullptr ? previous->GetObject() : nullptr;
        // Held by a unique_ptr until attached: if SerializeTo throws, the nested snapshot is
        // deleted and this buffer stays None.
        auto nested = std::make_unique<CIncrementalMemDataObject>(base, false, m_pContext);
        const bool result = object.SerializeTo(*nested);
        identical = nested->IsIdenticalToBase();
        // Attached even when SerializeTo returned false, so the buffer then holds whatever the
        // object had written.
        Attach(nested.release(), kObjectLength, eObject);
        return result;
    }

    bool CIncrementalDataBuffer::IsEqualBool(const bool& value) const
    {
        bool stored = false;
        // Going through GetBool compares truth values, so a stored byte of 2 equals true.
        return GetBool(stored) && stored == value;
    }

    bool CIncrementalDataBuffer::IsEqualInt32(const std::int32_t& value) const
    {
        return IsEqualScalar(eInt32, value);
    }

    bool CIncrementalDataBuffer::IsEqualInt64(const std::int64_t& value) const
    {
        return IsEqualScalar(eInt64, value);
    }

    bool CIncrementalDataBuffer::IsEqualFloat(const float& value) const
    {
        return IsEqualScalar(eFloat32, value);
    }

    bool CIncrementalDataBuffer::IsEqualDouble(const double& value) const
    {
        return IsEqualScalar(eFloat64, value);
    }

    bool CIncrementalDataBuffer::IsEqualString(const char* value) const
    {
        if (m_Type != eString)
            return false;
        const bool storedNull = m_Length == 0 || m_pData == nullptr;
        if (value == nullptr || storedNull)
            return value == nullptr && storedNull;
        // Lengths are compared first so that memcmp cannot read past the end of value: a stored
        // "ab" has length 3, "abc" needs 4, and the result is false.
        return std::strlen(value) + 1 == m_Length && std::memcmp(m_pData, value, m_Length) == 0;
    }

    bool CIncrementalDataBuffer::IsEqualBytes(const void* data, std::int32_t size) const
    {
        if (m_Type != eBytes || size < 0)
            return false;
        const bool storedNull = m_Length == 0 || m_pData == nullptr;
        // A size of 0 counts as no data even with a valid pointer, matching what SetBytes stores
        // for it.
        const bool givenNull = data == nullptr || size == 0;
        if (givenNull || storedNull)
            return givenNull && storedNull;
        return static_cast<std::uint32_t>(size) == m_Length && std::memcmp(m_pData, data, m_Length) == 0;
    }

    bool CIncrementalDataBuffer::IsEqual(const CIncrementalDataBuffer& other) const
    {
        if (m_Type != other.m_Type || m_Length != other.m_Length)
            return false;
        // Nested snapshots are compared by address. Their length is only a marker of 0xFFFFFFFF,
        // so they must never reach the memcmp below.
        if (m_Type == eObject || m_pData == nullptr || other.m_pData == nullptr)
            return m_pData == other.m_pData;
        return std::memcmp(m_pData, other.m_pData, m_Length) == 0;
    }
} // namespace Pellam::Serialization
