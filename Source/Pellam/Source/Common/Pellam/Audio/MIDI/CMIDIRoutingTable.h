#pragma once

#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Serialization/ISerializable.h"

#include <cstdint>
#include <list>

namespace Pellam::Audio::MIDI
{
    // Which MIDI endpoints feed which: the plug-in's MIDI input ports into hosted plug-in slots, and slots into
    // the plug-in's MIDI output ports. A custom property value, saved with the plug-in state as "connections".
    class CMIDIRoutingTable : public virtual DataModel::Objects::IDynamicPropertyValue
    {
    public:
        // One connection, or a pattern of them: as a pattern, -1 in an endpoint field and channel 0 match any
        // value. Endpoint types: 0 the plug-in's MIDI port, 1 a hosted plug-in slot.
        class MIDIConnection : public virtual Serialization::ISerializable
        {
        public:
            MIDIConnection() = default;
            MIDIConnection(std::int32_t sourceType, std::int32_t sourceIndex, std::int32_t destinationType,
                           std::int32_t destinationIndex, std::int32_t channel);
            MIDIConnection(const MIDIConnection&) = default;
            MIDIConnection& operator=(const MIDIConnection&) = default;
            ~MIDIConnection() override = default;

            bool operator==(const MIDIConnection& other) const;
            // By source type, source index, destination type, destination index, then channel.
            bool operator<(const MIDIConnection& other) const;
            // This connection taken as a pattern.
            bool Matches(const MIDIConnection& connection) const;

            bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
            // False, on a complete stream, unless all five fields were read.
            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

            std::int32_t m_SourceType = -1;
            std::int32_t m_SourceIndex = -1;
            std::int32_t m_DestinationType = -1;
            std::int32_t m_DestinationIndex = -1;
            // 1 to 16; 0 carries every channel.
            std::int32_t m_Channel = 0;
        };

        using ConnectionList = std::list<MIDIConnection>;

        CMIDIRoutingTable() = default;
        CMIDIRoutingTable(const CMIDIRoutingTable&) = default;
        CMIDIRoutingTable& operator=(const CMIDIRoutingTable&) = default;
        ~CMIDIRoutingTable() override;

        // Answers only to its class identifier.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        IDynamicPropertyValue* Clone() const override;
        bool IsEqual(const IDynamicPropertyValue& other) const override;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads "connections" over the current list. Connections with a negative field cannot have been added
        // and are dropped, which makes the read fail on a complete stream; duplicates are dropped silently.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // True when the table changed. A connection with a negative field, or one already present, is refused.
        // A source-destination pair carries either every channel (channel 0) or single channels, never both:
        // adding one form removes the other.
        bool AddConnection(const MIDIConnection& connection);
        // True when the pattern matched at least one connection; a pattern that matches nothing, malformed ones
        // included, changes nothing.
        bool RemoveConnections(const MIDIConnection& pattern);

        // In ascending order, without duplicates.
        const ConnectionList& GetConnections() const { return m_Connections; }

    private:
        ConnectionList m_Connections;
    };
} // namespace Pellam::Audio::MIDI

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::MIDI::CMIDIRoutingTable);
