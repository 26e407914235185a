#pragma once

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Serialization/IReadWriteDataStream.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <cstddef>
#include <memory>

namespace Pellam::Serialization
{
    class CIncrementalValue;
    class CIncrementalHistoryManager;

    // An undo snapshot: a complete stream written against the snapshot before it (its base). A value equal to the
    // base's is not copied: both snapshots hold the same shared record, which keeps a long history small and tells,
    // while writing, whether anything differs from the base. Reads never convert between types.
    class CIncrementalMemDataObject : public virtual IReadWriteDataStream
    {
    public:
        // The base and the context are borrowed. The base is only consulted while this snapshot is written.
        CIncrementalMemDataObject(const CIncrementalMemDataObject* base, bool incremental,
                                  const Containers::IConstNamedAttributes* context);
        explicit CIncrementalMemDataObject(const Containers::IConstNamedAttributes* context);

        CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
        CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

        bool IsIncremental() const override;
        bool ReadBool(const char* name, bool& value) const override;
        bool ReadInt32(const char* name, std::int32_t& value) const override;
        bool ReadInt64(const char* name, std::int64_t& value) const override;
        bool ReadFloat(const char* name, float& value) const override;
        bool ReadDouble(const char* name, double& value) const override;
        // A text written as null reads back as null.
        bool ReadString(const char* name, char*& value) const override;
        bool ReadBytes(const char* name, void*& data, std::int32_t& size) const override;
        bool ReadBytes(const char* name, void*& data, std::uint32_t& size) const override;
        bool ReadObject(const char* name, IDeSerialize& object) const override;
        bool ReadBytesInto(const char* name, void* buffer, std::uint32_t& size) const override;
        const Containers::IConstNamedAttributes* GetContext() const override;
        // Drops its references to its values; never touches its base.
        ~CIncrementalMemDataObject() override;

        virtual bool HasAttribute(const char* name) const;
        // A null or empty name stores nothing and gives false.
        bool WriteBool(const char* name, const bool& value) override;
        bool WriteInt32(const char* name, const std::int32_t& value) override;
        bool WriteInt64(const char* name, const std::int64_t& value) override;
        bool WriteFloat(const char* name, const float& value) override;
        bool WriteDouble(const char* name, const double& value) override;
        bool WriteString(const char* name, const char* value) override;
        bool WriteBytes(const char* name, const void* data, std::int32_t size) override;
        // The object writes itself into a nested snapshot based on the base's nested snapshot of that name; a
        // nested snapshot identical to its base is dropped and the base's record shared instead. False, storing
        // nothing, when the object's SerializeTo fails.
        bool WriteObject(const char* name, const ISerialize& object) override;
        virtual void Clear();
        // True, also for an absent or null name.
        virtual bool RemoveAttribute(const char* name);

        const CIncrementalMemDataObject* GetBase() const { return m_pBase; }
        void SetIncremental(bool incremental) { m_bIncremental = incremental; }
        // For a snapshot whose base is gone: later identity tests compare against the new base.
        void Rebase(const CIncrementalMemDataObject* base);
        // Before writing the snapshot over again against the same base, which must still exist.
        void ResetIdenticalFlag();
        // Everything written equals the base and no value of the base is missing: the two hold the same names and
        // share every record.
        bool IsIdenticalToBase() const;

    private:
        friend class CIncrementalHistoryManager;

        using CMap =
            boost::unordered_map<char*, CIncrementalValue*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

        CIncrementalValue* FindValue(const char* name) const;
        CIncrementalValue* FindBaseValue(const char* name) const;
        // Takes over the caller's reference; the name must not be in the map.
        void AddValue(const char* name, CIncrementalValue* value);
        template <class Equal, class Set> bool WriteValue(const char* name, Equal&& isEqual, Set&& set);

        const CIncrementalMemDataObject* m_pBase;
        // Held by pointer to keep the map's implementation out of every user's headers.
        std::unique_ptr<CMap> m_Values;
        bool m_bIdentical;
        bool m_bIncremental;
        const Containers::IConstNamedAttributes* m_pContext;
        // How many values the base held when it was last taken as the base; the base link may outlive the base
        // itself, so its map is not consulted once the snapshot is written.
        std::size_t m_BaseCount;
    };
} // namespace Pellam::Serialization
