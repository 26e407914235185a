/*
 * Stands in for a missing nested object: each read returns false without touching its outputs, and
 * each write returns false and drops the value. What a reader can still learn from it are the
 * incremental flag and the context given at construction, and the flag decides whether the reader
 * resets or keeps its state.
 */
#pragma once

#include "Pellam/Serialization/IReadWriteDataStream.h"

namespace Pellam::Serialization
{
    // A stream that holds nothing. Owners let an object read itself from one when its nested object is absent, so
    // that it resets on a complete stream and keeps its state on an incremental one.
    class CEmptyDataObject : public virtual IReadWriteDataStream
    {
    public:
        // The context is borrowed.
        CEmptyDataObject(bool incremental, const Containers::IConstNamedAttributes* context)
            : m_bIncremental(incremental), m_pContext(context)
        {}
        ~CEmptyDataObject() override = default;

        // Fixed at construction; no write can change it, as the writes here are all refused.
        bool IsIncremental() const override { return m_bIncremental; }
        bool ReadBool(const char*, bool&) const override { return false; }
        bool ReadInt32(const char*, std::int32_t&) const override { return false; }
        bool ReadInt64(const char*, std::int64_t&) const override { return false; }
        bool ReadFloat(const char*, float&) const override { return false; }
        bool ReadDouble(const char*, double&) const override { return false; }
        bool ReadString(const char*, char*&) const override { return false; }
        bool ReadBytes(const char*, void*&, std::int32_t&) const override { return false; }
        bool ReadBytes(const char*, void*&, std::uint32_t&) const override { return false; }
        // The object's DeSerializeFrom is not called, so a nested object of the reader is left
        // exactly as it was.
        bool ReadObject(const char*, IDeSerialize&) const override { return false; }
        // The size keeps the caller's capacity, so after false it must not be taken for a required
        // length.
        bool ReadBytesInto(const char*, void*, std::uint32_t&) const override { return false; }
        const Containers::IConstNamedAttributes* GetContext() const override { return m_pContext; }

        bool WriteBool(const char*, const bool&) override { return false; }
        bool WriteInt32(const char*, const std::int32_t&) override { return false; }
        bool WriteInt64(const char*, const std::int64_t&) override { return false; }
        bool WriteFloat(const char*, const float&) override { return false; }
        bool WriteDouble(const char*, const double&) override { return false; }
        bool WriteString(const char*, const char*) override { return false; }
        bool WriteBytes(const char*, const void*, std::int32_t) override { return false; }
        // The object's SerializeTo is never called, so writing here has no side effects on the
        // object.
        bool WriteObject(const char*, const ISerialize&) override { return false; }

    private:
        bool m_bIncremental;
        const Containers::IConstNamedAttributes* m_pContext;
    };
} // namespace Pellam::Serialization
