/*
 * Keeps a sorted, duplicate-free list of MIDI connections and saves, loads, compares and edits it.
 * AddConnection, RemoveConnections and DeSerializeFrom change the list, and those that insert or
 * load entries sort it again before returning, because IsEqual compares element by element. A
 * MIDIConnection serves both as an entry and as a search pattern. Fields below zero are kept out
 * of the list, which leaves -1 free to mean "any" in patterns. Saving and loading pass the list to
 * container serializers, which work with each connection's own SerializeTo and DeSerializeFrom.
 */
#include "Pellam/Audio/MIDI/CMIDIRoutingTable.h"

#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TStdContainerDeSerializer.h"
#include "Pellam/Serialization/TStdContainerSerializer.h"

#include <cstring>
#include <tuple>

PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::MIDI::CMIDIRoutingTable, "CMIDIRoutingTable",
                        "{8AEA2701-2745-4DF5-A676-A38410DC2723}");

// An explicit instantiation, so the factory's members are generated in this translation unit for
// this class.
template class Pellam::Runtime::TStaticFactory<::Pellam::Audio::MIDI::CMIDIRoutingTable,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace Pellam::Audio::MIDI
{
    namespace
    {
        // Writing and reading share these two names, so a table saved under one spelling is not
        // found under another.
        constexpr const char* kConnectionsName = "connections";
        constexpr const char* kItemName = "c";

        bool IsClassID(const char* interfaceID)
        {
            // The null test has to come first, since strcmp must not be given a null pointer.
            // Comparing the text rather than the address lets an equal identifier held in another
            // string match as well.
            return interfaceID != nullptr &&
                   std::strcmp(interfaceID, Runtime::TTypeInfo<CMIDIRoutingTable>::s_TypeID) == 0;
        }

        // Also true for a default-constructed connection, whose endpoint fields are all -1, so an
        // unfilled one cannot enter the table.
        bool HasNegativeField(const CMIDIRoutingTable::MIDIConnection& c)
        {
            return c.m_SourceType < 0 || c.m_SourceIndex < 0 || c.m_DestinationType < 0 || c.m_DestinationIndex < 0 ||
                   c.m_Channel < 0;
        }

        // Leaves the channel out, so that entries for the same source and destination can be found
        // whatever channel they carry.
        bool SameEndpoints(const CMIDIRoutingTable::MIDIConnection& a, const CMIDIRoutingTable::MIDIConnection& b)
        {
            return a.m_SourceType == b.m_SourceType && a.m_SourceIndex == b.m_SourceIndex &&
                   a.m_DestinationType == b.m_DestinationType && a.m_DestinationIndex == b.m_DestinationIndex;
        }

        bool MatchesField(std::int32_t pattern, std::int32_t value)
        {
            return pattern == -1 || pattern == value;
        }
    } // namespace

    CMIDIRoutingTable::MIDIConnection::MIDIConnection(std::int32_t sourceType, std::int32_t sourceIndex,
                                                      std::int32_t destinationType, std::int32_t destinationIndex,
                                                      std::int32_t channel)
        : m_SourceType(sourceType), m_SourceIndex(sourceIndex), m_DestinationType(destinationType),
          m_DestinationIndex(destinationIndex), m_Channel(channel)
    {}

    bool CMIDIRoutingTable::MIDIConnection::operator==(const MIDIConnection& other) const
    {
        return SameEndpoints(*this, other) && m_Channel == other.m_Channel;
    }

    // Compares the same five fields as operator==. The two must stay in step: sorting by this
    // order is what puts equal entries side by side for unique() to drop.
    bool CMIDIRoutingTable::MIDIConnection::operator<(const MIDIConnection& other) const
    {
        return std::tie(m_SourceType, m_SourceIndex, m_DestinationType, m_DestinationIndex, m_Channel) <
               std::tie(other.m_SourceType, other.m_SourceIndex, other.m_DestinationType, other.m_DestinationIndex,
                        other.m_Channel);
    }

    bool CMIDIRoutingTable::MIDIConnection::Matches(const MIDIConnection& connection) const
    {
        // The wildcard differs by field: -1 for endpoints, 0 for the channel. Pattern (0, -1, 1,
        // 2, 0) matches connection (0, 3, 1, 2, 5), but with channel 4 in the pattern it does not.
        // A pattern for a single channel does not match a connection stored with channel 0 either.
        return MatchesField(m_SourceType, connection.m_SourceType) &&
               MatchesField(m_SourceIndex, connection.m_SourceIndex) &&
               MatchesField(m_DestinationType, connection.m_DestinationType) &&
               MatchesField(m_DestinationIndex, connection.m_DestinationIndex) &&
               (m_Channel == 0 || m_Channel == connection.m_Channel);
    }

    bool CMIDIRoutingTable::MIDIConnection::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteInt32("sourceType", m_SourceType);
        // The call stands left of && so that it runs even after an earlier failure; with ok first,
        // one failed write would skip all the fields after it.
        ok = stream.WriteInt32("sourceIndex", m_SourceIndex) && ok;
        ok = stream.WriteInt32("destinationType", m_DestinationType) && ok;
        ok = stream.WriteInt32("destinationIndex", m_DestinationIndex) && ok;
        ok = stream.WriteInt32("channel", m_Channel) && ok;
        return ok;
    }

    bool CMIDIRoutingTable::MIDIConnection::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        bool ok = stream.ReadInt32("sourceType", m_SourceType);
        // As in SerializeTo, each read is tried whatever the earlier ones returned, so one missing
        // field does not keep the later ones from loading.
        ok = stream.ReadInt32("sourceIndex", m_SourceIndex) && ok;
        ok = stream.ReadInt32("destinationType", m_DestinationType) && ok;
        ok = stream.ReadInt32("destinationIndex", m_DestinationIndex) && ok;
        ok = stream.ReadInt32("channel", m_Channel) && ok;
        // On an incremental stream, fields that could not be read do not count as a failure.
        return ok || stream.IsIncremental();
    }

    CMIDIRoutingTable::~CMIDIRoutingTable() = default;

    const void* CMIDIRoutingTable::GetInterface(const char* interfaceID) const
    {
        // The result is the address of the CMIDIRoutingTable itself, passed as void. Callers must
        // cast it back to exactly this class, as IsEqual does; a cast straight to the virtual base
        // could give a wrong address.
        return IsClassID(interfaceID) ? this : nullptr;
    }

    void* CMIDIRoutingTable::GetInterface(const char* interfaceID)
    {
        return IsClassID(interfaceID) ? this : nullptr;
    }

    DataModel::Objects::IDynamicPropertyValue* CMIDIRoutingTable::Clone() const
    {
        // The copy has its own list, and no pointer to it is kept here, so releasing it falls to
        // the caller.
        return new CMIDIRoutingTable(*this);
    }

    bool CMIDIRoutingTable::IsEqual(const IDynamicPropertyValue& other) const
    {
        // Goes through GetInterface because a static_cast down from a virtual base is not allowed.
        // A value of another type that does not answer to this identifier gives null and compares
        // unequal.
        const auto* table =
            static_cast<const CMIDIRoutingTable*>(other.GetInterface(Runtime::TTypeInfo<CMIDIRoutingTable>::s_TypeID));
        // Both lists are sorted and free of duplicates, so equal sequences are equal sets.
        return table != nullptr && table->m_Connections == m_Connections;
    }

    const char* CMIDIRoutingTable::GetTypeName() const
    {
        // The same string that GetInterface accepts.
        return Runtime::TTypeInfo<CMIDIRoutingTable>::s_TypeID;
    }

    bool CMIDIRoutingTable::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const Serialization::TStdContainerSerializer<ConnectionList> connections(m_Connections, kItemName);
        return stream.WriteObject(kConnectionsName, connections);
    }

    bool CMIDIRoutingTable::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        Serialization::TStdContainerDeSerializer<MIDIConnection, ConnectionList> connections(m_Connections, kItemName);
        bool ok = stream.ReadObject(kConnectionsName, connections);

        // A stored table is not trusted: a negative index would reach whoever looks a port or slot up by it.
        const auto removed = m_Connections.remove_if(HasNegativeField);
        if (removed != 0)
            ok = false;
        // Sorting must come before unique(), which removes only neighbouring duplicates. Both run
        // even when the read failed, so whatever was loaded is still in order.
        m_Connections.sort();
        m_Connections.unique();
        return ok || stream.IsIncremental();
    }

    bool CMIDIRoutingTable::AddConnection(const MIDIConnection& connection)
    {
        // Refusing negative fields here also matters further down, where the connection is used as
        // a pattern: a -1 would act as a wildcard and remove unrelated entries.
        if (HasNegativeField(connection))
            return false;
        for (const MIDIConnection& existing : m_Connections)
        {
            if (existing == connection)
                return false;
        }
        // A single channel displaces only the channel 0 entry of its pair: adding channel 5 keeps
        // channel 3. Channel 0 goes through RemoveConnections, where it matches any channel, so
        // channels 3 and 5 of that pair both go.
        if (connection.m_Channel != 0)
        {
            m_Connections.remove_if([&connection](const MIDIConnection& existing) {
                return existing.m_Channel == 0 && SameEndpoints(existing, connection);
            });
        }
        else
            RemoveConnections(connection);
        m_Connections.push_back(connection);
        // Restores the ascending order after the append.
        m_Connections.sort();
        return true;
    }

    bool CMIDIRoutingTable::RemoveConnections(const MIDIConnection& pattern)
    {
        // remove_if returns the number of removed elements, as std::list does from C++20 on.
        return m_Connections.remove_if([&pattern](const MIDIConnection& c) { return pattern.Matches(c); }) != 0;
    }
} // namespace Pellam::Audio::MIDI
