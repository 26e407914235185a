#pragma once

#include "Pellam/Core/Array.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Serialization/ISerializable.h"

#include <cstdint>

namespace Pellam::Audio::PluginHost
{
    // Which hosted parameter each macro control drives: entry i belongs to control i and names a slot and a
    // parameter of the plug-in in it. The value of the product's mapping property, saved with the plug-in state,
    // compared to detect changes and always replaced as a whole.
    class CParamsMappingTable : public virtual DataModel::Objects::IDynamicPropertyValue
    {
    public:
        // One entry; -1 in either field leaves it free.
        class PluginParamIndex : public virtual Serialization::ISerializable
        {
        public:
            PluginParamIndex() = default;
            PluginParamIndex(std::int32_t pluginPropIndex, std::int32_t paramIndex)
                : m_PluginPropIndex(pluginPropIndex), m_ParamIndex(paramIndex)
            {}
            PluginParamIndex(const PluginParamIndex&) = default;
            PluginParamIndex& operator=(const PluginParamIndex&) = default;
            ~PluginParamIndex() override = default;

            bool IsFree() const { return m_PluginPropIndex == -1 || m_ParamIndex == -1; }
            bool operator==(const PluginParamIndex& other) const
            {
                return m_PluginPropIndex == other.m_PluginPropIndex && m_ParamIndex == other.m_ParamIndex;
            }

            bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
            // Succeeds with both fields present; otherwise keeps what it read and answers whether the stream is
            // incremental.
            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

            // The slot: band × 4 + slot within the band.
            std::int32_t m_PluginPropIndex = -1;
            std::int32_t m_ParamIndex = -1;
        };

        // The most entries a stored table may ask for; no action ever makes more than it has controls.
        static constexpr int kMaxEntriesCount = 1024;

        CParamsMappingTable() = default;
        // count free entries.
        explicit CParamsMappingTable(int count);
        CParamsMappingTable(const CParamsMappingTable& source);
        CParamsMappingTable& operator=(const CParamsMappingTable&) = delete;
        ~CParamsMappingTable() override = default;

        // The table itself for its own class identifier; null for any other, or none.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        IDynamicPropertyValue* Clone() const override;
        // Another table with the same entries in the same order.
        bool IsEqual(const IDynamicPropertyValue& other) const override;
        const char* GetTypeName() const override;
        // "map" with "mCount" and one object "m<i>" per entry; true whatever the stream answers.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads "map" over the current entries. A stored count sizes the table; one below 0 or above
        // kMaxEntriesCount is refused with the table unchanged. An incremental stream may lack the count (the
        // size stays) and any entry (it stays).
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        int GetCount() const { return m_Entries.GetCount(); }
        // New entries are free; surplus ones are dropped. A negative count is taken as 0.
        void SetCount(int count);
        const PluginParamIndex& GetEntry(int index) const { return m_Entries[index]; }
        PluginParamIndex& GetEntry(int index) { return m_Entries[index]; }

    private:
        Core::Array<PluginParamIndex> m_Entries;
    };
} // namespace Pellam::Audio::PluginHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::PluginHost::CParamsMappingTable);
