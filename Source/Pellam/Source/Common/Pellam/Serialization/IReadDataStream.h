#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

#include <cstdint>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Serialization
{
    class IDeSerialize;

    // A read-only set of named, typed attributes. Names are non-empty texts compared byte for byte.
    //
    // Every read returns false and leaves its output untouched when the name is null, the attribute is absent
    // or its stored value has another type. Texts and byte blocks come back as new char arrays that the caller
    // frees with delete[] (for the bytes: delete[] static_cast<char*>(data)). Nothing is thrown or logged.
    class IReadDataStream
    {
    public:
        // An incremental stream may lack any attribute whose value did not change: a reader then keeps the
        // current value instead of resetting it or failing. A complete stream holds the whole state.
        virtual bool IsIncremental() const = 0;
        virtual bool ReadBool(const char* name, bool& value) const = 0;
        virtual bool ReadInt32(const char* name, std::int32_t& value) const = 0;
        virtual bool ReadInt64(const char* name, std::int64_t& value) const = 0;
        virtual bool ReadFloat(const char* name, float& value) const = 0;
        virtual bool ReadDouble(const char* name, double& value) const = 0;
        // A text value without characters may come back as null or as a new empty text, by back end: callers
        // accept both.
        virtual bool ReadString(const char* name, char*& value) const = 0;
        // As the unsigned form, but size is set whenever the call succeeds (0 when no data results).
        virtual bool ReadBytes(const char* name, void*& data, std::int32_t& size) const = 0;
        // A new copy of size bytes, or null with size 0 for an empty value.
        virtual bool ReadBytes(const char* name, void*& data, std::uint32_t& size) const = 0;
        // Runs the object's DeSerializeFrom on a stream over the nested object of that name and returns its
        // result; false without running it when there is no such nested object.
        virtual bool ReadObject(const char* name, IDeSerialize& object) const = 0;
        // size is the buffer's capacity on entry. A null buffer only reports the stored size (true); a capacity
        // below the stored size gives false with size set to the needed size; otherwise the bytes are copied and
        // size is the stored size.
        virtual bool ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const = 0;
        // Why the objects are being read (key "ApplicativeContext": "Preset", "Undo", "Export"); null when none.
        // Not owned by the stream.
        virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
        virtual ~IReadDataStream() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IReadDataStream);
