/*
 * Lets an object read a single value without knowing the name it is stored under, with the typed
 * reads, nested objects and context that a stream offers.
 */
#pragma once

#include <cstdint>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Serialization
{
    class IDeSerialize;

    // One unnamed value slot: the reads of a stream without the name, under the same rules.
    class IReadDataHolder
    {
    public:
        virtual bool IsIncremental() const = 0;
        virtual bool ReadBool(bool& value) const = 0;
        virtual bool ReadInt32(std::int32_t& value) const = 0;
        virtual bool ReadInt64(std::int64_t& value) const = 0;
        virtual bool ReadFloat(float& value) const = 0;
        virtual bool ReadDouble(double& value) const = 0;
        virtual bool ReadString(char*& value) const = 0;
        // The type of the caller's size variable picks the overload, since a non-const reference
        // binds only to a variable of exactly that type.
        virtual bool ReadBytes(void*& data, std::int32_t& size) const = 0;
        virtual bool ReadBytes(void*& data, std::uint32_t& size) const = 0;
        virtual bool ReadObject(IDeSerialize& object) const = 0;
        virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
        virtual ~IReadDataHolder() = default;
    };
} // namespace Pellam::Serialization
