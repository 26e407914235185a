/*
 * Answers questions about the buses and channels of a processor's I/O configurations, picks the
 * configuration that suits a requested channel layout, and stores and restores the whole
 * description through data streams. A process info is itself the main configuration and may also
 * list alternatives; an index of -1 stands for the main one throughout. The queries share small
 * helpers that treat a configuration without declared buses as having one implied bus. Reading
 * works on copies and assigns the result to the caller's object at the end, while writing and
 * reading must agree on the same attribute names and nesting.
 */
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"

#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Pellam::Audio::DSP::ProcessInfoUtils
{
    namespace
    {
        using Containers::IVector;
        using Serialization::IReadDataStream;
        using Serialization::IWriteDataStream;

        using BusesGetter = const IVector<IBusInfo>& (IIOConfiguration::*)() const;

        // The member pointer selects the input or the output side. With no declared buses, 2
        // channels count as one implied bus and 0 channels as none.
        int GetBusesCount(const IIOConfiguration& configuration, BusesGetter buses, int channelsCount)
        {
            const int declared = (configuration.*buses)().GetCount();
            if (declared > 0)
                return declared;
            return channelsCount > 0 ? 1 : 0;
        }

        int GetBusChannelsCount(const IIOConfiguration& configuration, BusesGetter buses, int channelsCount,
                                int busIndex)
        {
            const IVector<IBusInfo>& declared = (configuration.*buses)();
            if (busIndex >= 0 && busIndex < declared.GetCount())
                return declared.GetItem(busIndex).GetChannelsCount();
            // Bus 0 gets here only when no bus is declared, and then it is the implied bus holding
            // all channels. Other indices out of range have no channels.
            return busIndex == 0 ? channelsCount : 0;
        }

        // Null for an index out of range. The implied bus has no record, so index 0 also gives
        // null when no bus is declared, although its channel count can be above zero.
        const IBusInfo* GetBus(const IVector<IBusInfo>& buses, int index)
        {
            return index >= 0 && index < buses.GetCount() ? &buses.GetItem(index) : nullptr;
        }

        // Visits the main configuration, then every alternative.
        template <class Visit> void ForEachConfiguration(const IProcessInfo& info, Visit visit)
        {
            // The info is passed as its own main configuration, so a visitor runs at least once
            // even without alternatives.
            visit(static_cast<const IIOConfiguration&>(info));
            const IVector<IIOConfiguration>& alternatives = info.GetIOConfigurations();
            for (int i = 0; i < alternatives.GetCount(); ++i)
                visit(alternatives.GetItem(i));
        }

        // A stored channel count above this is refused: no processor has so many channels, and trusting a
        // damaged document would make it demand gigabytes of channel records.
        constexpr int kMaxStoredChannels = 1 << 16;

        // Accepts 0 to 65536 inclusive. Negative counts are refused here too, before they can
        // reach a resize.
        bool IsStoredChannelsCount(std::int32_t count)
        {
            return count >= 0 && count <= kMaxStoredChannels;
        }

        // Streams take objects; these carry the reading or writing code of one nested object.
        template <class Read> class TObjectReader : public Serialization::IDeSerialize
        {
        public:
            explicit TObjectReader(Read read) : m_Read(read) {}
            bool DeSerializeFrom(const IReadDataStream& stream) override { return m_Read(stream); }

        private:
            Read m_Read;
        };

        template <class Write> class TObjectWriter : public Serialization::ISerialize
        {
        public:
            explicit TObjectWriter(Write write) : m_Write(write) {}
            bool SerializeTo(IWriteDataStream& stream) const override { return m_Write(stream); }

        private:
            Write m_Write;
        };

        // The adapter lives only for the duration of the ReadObject call, which is why the
        // callables passed in may capture locals by reference. A caller that has to know whether
        // the object was there sets a flag inside its callable, as ReadProcessInfoObject does with
        // configsFound.
        template <class Read> bool ReadNestedObject(const IReadDataStream& stream, const char* name, Read read)
        {
            TObjectReader<Read> reader(read);
            return stream.ReadObject(name, reader);
        }

        template <class Write> bool WriteNestedObject(IWriteDataStream& stream, const char* name, Write write)
        {
            const TObjectWriter<Write> writer(write);
            return stream.WriteObject(name, writer);
        }

        // The list form: "count", then one object per element named by the item name and its index.
        template <class WriteItem>
        bool WriteList(IWriteDataStream& stream, const char* itemName, int count, WriteItem writeItem)
        {
            bool ok = stream.WriteInt32("count", count);
            Core::CCharString name;
            for (int i = 0; i < count; ++i)
            {
                Serialization::CollectionItem::MakeName(name, itemName, i);
                // The write stands before "&& ok" so that it runs even after an earlier failure:
                // the remaining elements are still written and the failure is still reported.
                ok = WriteNestedObject(stream, name.GetCString(),
                                       [&](IWriteDataStream& item) { return writeItem(item, i); }) &&
                     ok;
            }
            return ok;
        }

        // Elements present are read in place. The stored count is not trusted: the list grows only by elements
        // whose objects are there, so a damaged count can neither allocate beyond the document nor leave
        // elements that were never read.
        template <class T, class ReadItem>
        bool ReadList(const IReadDataStream& stream, const char* itemName, std::vector<T>& items, ReadItem readItem)
        {
            // An incremental stream may leave attributes out, and what is absent keeps its present
            // value. Any other stream has to supply the count.
            const bool incremental = stream.IsIncremental();
            std::int32_t count = 0;
            const bool counted = stream.ReadInt32("count", count);
            if (!counted && !incremental)
                return false;
            if (counted && count < 0)
                return false;
            // Without a stored count the list keeps its length and only its present elements are
            // updated. With a smaller one the surplus at the end is dropped.
            const std::size_t target = counted ? static_cast<std::size_t>(count) : items.size();
            if (items.size() > target)
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(target), items.end());

            bool ok = true;
            Core::CCharString name;
            for (std::size_t i = 0; i < target; ++i)
            {
                Serialization::CollectionItem::MakeName(name, itemName, static_cast<int>(i));
                if (i < items.size())
                {
                    ok = ReadNestedObject(stream, name.GetCString(),
                                          [&](const IReadDataStream& item) { return readItem(item, items[i]); }) &&
                         ok;
                    continue;
                }
                // A new element must be read successfully to join the list, on an incremental
                // stream too. With 2 elements held, a count of 5 and objects for indices 0 to 3
                // only, the list ends with 4 elements and the result is false.
                T added;
                if (!ReadNestedObject(stream, name.GetCString(),
                                      [&](const IReadDataStream& item) { return readItem(item, added); }))
                    return false;
                items.push_back(added);
            }
            // Failures among elements that were already held are forgiven on an incremental
            // stream, since those elements still have their earlier values.
            return ok || incremental;
        }

        // Stores only the name and the channel count. Description and metadata are not written, so
        // ReadBus carries them over from the record it updates.
        bool WriteBus(IWriteDataStream& stream, const IBusInfo& bus)
        {
            bool ok = stream.WriteString("name", bus.GetName());
            ok = stream.WriteInt32("channels", bus.GetChannelsCount()) && ok;
            return ok;
        }

        bool ReadBus(const IReadDataStream& stream, CBusInfo& bus)
        {
            char* name = nullptr;
            const bool nameRead = stream.ReadString("name", name);
            if (nameRead)
                bus.SetName(name);
            // The stream hands over an array that the caller must delete. It starts as null, so
            // deleting is harmless when nothing was read.
            delete[] name;

            std::int32_t channels = 0;
            // A count out of range is treated like a missing one: the bus keeps its channels and a
            // full read fails.
            const bool channelsRead = stream.ReadInt32("channels", channels) && IsStoredChannelsCount(channels);
            if (channelsRead)
            {
                // The record keeps its count to itself: a new one carries the count and the rest of the old one.
                CBusInfo replacement(bus.GetName(), channels);
                replacement.SetDescription(bus.GetDescription());
                replacement.SetMetadata(bus.GetMetadata());
                bus = replacement;
            }
            return (nameRead && channelsRead) || stream.IsIncremental();
        }

        bool WriteBuses(IWriteDataStream& stream, const IVector<IBusInfo>& buses)
        {
            return WriteList(stream, "bus", buses.GetCount(),
                             [&](IWriteDataStream& item, int i) { return WriteBus(item, buses.GetItem(i)); });
        }

        // Channels are stored as bare counts, without their individual records. The spelling
        // "busses" is part of the stored format and has to match the names used in
        // CConfigurationReader::Read.
        bool WriteConfiguration(IWriteDataStream& stream, const IIOConfiguration& configuration)
        {
            bool ok = stream.WriteString("name", configuration.GetName());
            ok = stream.WriteInt32("inputs", configuration.GetInputsInfo().GetCount()) && ok;
            ok = stream.WriteInt32("outputs", configuration.GetOutputsInfo().GetCount()) && ok;
            ok = WriteNestedObject(
                     stream, "input_busses",
                     [&](IWriteDataStream& list) { return WriteBuses(list, configuration.GetInputBuses()); }) &&
                 ok;
            ok = WriteNestedObject(
                     stream, "output_busses",
                     [&](IWriteDataStream& list) { return WriteBuses(list, configuration.GetOutputBuses()); }) &&
                 ok;
            return ok;
        }

        // A configuration being read: the records of a configuration are only reachable from inside one.
        class CConfigurationReader : public CIOConfiguration, public Serialization::IDeSerialize
        {
        public:
            explicit CConfigurationReader(const CIOConfiguration& source) : CIOConfiguration(source) {}

            bool DeSerializeFrom(const IReadDataStream& stream) override
            {
                // This interface reports only success for the stream's kind, so the detail is
                // dropped. ReadProcessInfoObject calls Read directly because it needs both
                // answers.
                bool allRead = true;
                return Read(stream, allRead);
            }

            // allRead tells whether all five attributes were there, whatever the stream's kind.
            bool Read(const IReadDataStream& stream, bool& allRead)
            {
                char* name = nullptr;
                allRead = stream.ReadString("name", name);
                if (allRead)
                    SetName(name);
                delete[] name;

                std::int32_t count = 0;
                // A missing or refused count leaves the channel records as they are and only
                // clears allRead, so the rest of the configuration is still read.
                if (stream.ReadInt32("inputs", count) && IsStoredChannelsCount(count))
                    ResizeRecords(m_InputsInfo, count);
                else
                    allRead = false;
                if (stream.ReadInt32("outputs", count) && IsStoredChannelsCount(count))
                    ResizeRecords(m_OutputsInfo, count);
                else
                    allRead = false;

                // ReadBuses stands to the left of "&&" so that both lists are read even if
                // something before them was missing.
                allRead = ReadBuses(stream, "input_busses", m_InputBuses) && allRead;
                allRead = ReadBuses(stream, "output_busses", m_OutputBuses) && allRead;
                return allRead || stream.IsIncremental();
            }

        private:
            // Reads the list into copies, then lays the buses end to end again: a bus starts where the ones
            // before it end, read or not.
            static bool ReadBuses(const IReadDataStream& stream, const char* name, CBuses& buses)
            {
                // ReadList needs a vector it can shrink and grow. Starting from the present buses
                // lets attributes missing in an incremental stream keep their values.
                std::vector<CBusInfo> read;
                read.reserve(static_cast<std::size_t>(buses.GetCount()));
                for (int i = 0; i < buses.GetCount(); ++i)
                    read.push_back(buses.m_Elements[i]);
                const bool listRead = ReadNestedObject(
                    stream, name, [&](const IReadDataStream& list) { return ReadList(list, "bus", read, ReadBus); });

                // Each bus can pass the limit alone and still exceed it together with others: two
                // buses of 40000 channels add up to 80000, above 65536. The sum is 64 bits wide
                // because 32768 buses at the limit would already overflow 32 bits.
                std::int64_t total = 0;
                for (const CBusInfo& bus : read)
                    total += bus.GetChannelsCount();
                // So many channels over all buses is a damaged document: the buses stay as they were.
                if (total > kMaxStoredChannels)
                    return false;
                const int count = static_cast<int>(read.size());
                // Done even when listRead is false: the buses that could be read are kept, and the
                // caller learns of the failure from the result.
                ResizeRecords(buses, count);
                LayBuses(buses, count, read.data());
                return listRead;
            }
        };

        bool ReadConfiguration(const IReadDataStream& stream, CIOConfiguration& configuration)
        {
            CConfigurationReader reader(configuration);
            const bool ok = reader.DeSerializeFrom(stream);
            // Assigns only the configuration part of the reader back, whether or not the read
            // succeeded, so a partly read configuration keeps the parts that were found.
            configuration = reader;
            return ok;
        }

        // Two forms: without alternatives the main configuration's attributes stand directly in
        // the object; otherwise only the alternatives and the default index are stored. The main
        // configuration is not written in the second form, and ReadProcessInfoObject tells the
        // forms apart by what it finds.
        bool WriteProcessInfoObject(IWriteDataStream& stream, const IProcessInfo& info)
        {
            const IVector<IIOConfiguration>& alternatives = info.GetIOConfigurations();
            if (alternatives.GetCount() == 0)
                return WriteConfiguration(stream, info);
            bool ok = WriteNestedObject(stream, "configs", [&](IWriteDataStream& list) {
                return WriteList(list, "config", alternatives.GetCount(), [&](IWriteDataStream& item, int i) {
                    return WriteConfiguration(item, alternatives.GetItem(i));
                });
            });
            ok = stream.WriteInt32("default_config", info.GetDefaultIOConfigurationIndex()) && ok;
            return ok;
        }

        // Tries the single form first, then the list form. A full stream that fails in both
        // returns before info is assigned, so the caller's object is unchanged.
        bool ReadProcessInfoObject(const IReadDataStream& stream, CProcessInfo& info)
        {
            const bool incremental = stream.IsIncremental();
            // A copy takes the single form's attributes. If the object turns out to hold a list,
            // whatever landed in this copy is discarded.
            CConfigurationReader main(static_cast<const CIOConfiguration&>(info));
            bool allRead = false;
            const bool single = main.Read(stream, allRead);

            // Starts from the current alternatives, so an incremental list updates them in place
            // instead of replacing them.
            std::vector<CIOConfiguration> alternatives;
            const IVector<IIOConfiguration>& current = info.GetIOConfigurations();
            for (int i = 0; i < current.GetCount(); ++i)
                alternatives.emplace_back(current.GetItem(i));
            bool configsFound = false;
            bool configsRead = false;
            // Guards against reading the list twice, since a second pass would work on
            // alternatives already changed by the first.
            bool configsTried = false;
            auto readConfigs = [&] {
                configsTried = true;
                configsRead = ReadNestedObject(stream, "configs", [&](const IReadDataStream& list) {
                    configsFound = true;
                    return ReadList(list, "config", alternatives, ReadConfiguration);
                });
            };

            // An incremental stream makes any partial single configuration read as a success; where the object
            // holds a list of configurations, that list is what it stores.
            if (single && !allRead && incremental)
                readConfigs();
            // True for a full stream with all five attributes, and for an incremental one in which
            // no "configs" object turned up. Any alternatives held before are dropped.
            if (single && !configsFound)
            {
                // Without alternatives the main configuration is the only one to default to.
                info = CProcessInfo(static_cast<const IIOConfiguration&>(main), 0, nullptr, -1);
                return true;
            }

            if (!configsTried)
                readConfigs();
            if (!configsRead && !incremental)
                return false;
            // A full stream without a default falls back to -1, the main configuration. An
            // incremental one starts from the index already held.
            std::int32_t defaultIndex = info.GetDefaultIOConfigurationIndex();
            if (!stream.ReadInt32("default_config", defaultIndex) && !incremental)
                defaultIndex = -1;
            // Built on the configuration in info, not on the copy read above, because the list
            // form stores no main configuration.
            CProcessInfo result(static_cast<const IIOConfiguration&>(info), static_cast<int>(alternatives.size()),
                                alternatives.data(), defaultIndex);
            // Both updates run after the alternatives are in place and before info is replaced, so
            // the caller's object receives the finished result.
            result.UpdateMaxChannels();
            result.UpdateBuses();
            info = result;
            // On an incremental stream this can be false although info has just been updated with
            // what could be read.
            return configsRead;
        }
    } // namespace

    // Counts the implied bus, so a configuration with input channels has at least one input bus
    // here. GetMaxInputBusesCount differs in this.
    int GetInputBusesCount(const IIOConfiguration& configuration)
    {
        return GetBusesCount(configuration, &IIOConfiguration::GetInputBuses, configuration.GetInputsInfo().GetCount());
    }

    int GetOutputBusesCount(const IIOConfiguration& configuration)
    {
        return GetBusesCount(configuration, &IIOConfiguration::GetOutputBuses,
                             configuration.GetOutputsInfo().GetCount());
    }

    // Gives 0 rather than failing when the bus does not exist, which lets
    // GetMaxInputBusChannelsCount ask every configuration for the same index.
    int GetInputBusChannelsCount(const IIOConfiguration& configuration, int busIndex)
    {
        return GetBusChannelsCount(configuration, &IIOConfiguration::GetInputBuses,
                                   configuration.GetInputsInfo().GetCount(), busIndex);
    }

    int GetOutputBusChannelsCount(const IIOConfiguration& configuration, int busIndex)
    {
        return GetBusChannelsCount(configuration, &IIOConfiguration::GetOutputBuses,
                                   configuration.GetOutputsInfo().GetCount(), busIndex);
    }

    // Configurations lacking the bus contribute 0. If bus 1 exists only in one alternative, with 2
    // channels, the result is 2.
    int GetMaxInputBusChannelsCount(const IProcessInfo& info, int busIndex)
    {
        int most = 0;
        ForEachConfiguration(info, [&](const IIOConfiguration& configuration) {
            most = std::max(most, GetInputBusChannelsCount(configuration, busIndex));
        });
        return most;
    }

    int GetMaxOutputBusChannelsCount(const IProcessInfo& info, int busIndex)
    {
        int most = 0;
        ForEachConfiguration(info, [&](const IIOConfiguration& configuration) {
            most = std::max(most, GetOutputBusChannelsCount(configuration, busIndex));
        });
        return most;
    }

    // Takes declared buses only. If no configuration declares an input bus the result is 0, even
    // where there are input channels and GetInputBusesCount would give 1.
    int GetMaxInputBusesCount(const IProcessInfo& info)
    {
        int most = 0;
        ForEachConfiguration(info, [&](const IIOConfiguration& configuration) {
            most = std::max(most, configuration.GetInputBuses().GetCount());
        });
        return most;
    }

    int GetMaxOutputBusesCount(const IProcessInfo& info)
    {
        int most = 0;
        ForEachConfiguration(info, [&](const IIOConfiguration& configuration) {
            most = std::max(most, configuration.GetOutputBuses().GetCount());
        });
        return most;
    }

    // The pointer refers to a record inside the configuration and is valid only as long as that
    // record is.
    const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int index)
    {
        return GetBus(configuration.GetInputBuses(), index);
    }

    const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int index)
    {
        return GetBus(configuration.GetOutputBuses(), index);
    }

    // The main configuration counts only when there are no alternatives: none gives 1, three give
    // 3. Numbers from 0 up to this count are what GetConfiguration and GetConfigurationIndex
    // expect.
    int GetConfigurationsCount(const IProcessInfo& info)
    {
        return std::max(info.GetIOConfigurations().GetCount(), 1);
    }

    const IIOConfiguration& GetConfiguration(const IProcessInfo& info, int number)
    {
        // Number 0 without alternatives is out of range for the list and so falls back to the main
        // configuration, as the count of 1 promises.
        return GetConfigurationOrMain(info, number);
    }

    // Turns a number into an index as stored in the settings. Only the lone main configuration
    // needs translating, to -1; other numbers pass through without a range check.
    int GetConfigurationIndex(const IProcessInfo& info, int number)
    {
        if (number == 0 && info.GetIOConfigurations().GetCount() == 0)
            return -1;
        return number;
    }

    const IIOConfiguration& GetDefaultConfiguration(const IProcessInfo& info)
    {
        return GetConfigurationOrMain(info, info.GetDefaultIOConfigurationIndex());
    }

    // Any index outside the list, -1 included, means the main configuration. The reference points
    // into info, so info has to outlive its use.
    const IIOConfiguration& GetConfigurationOrMain(const IProcessInfo& info, int index)
    {
        const IVector<IIOConfiguration>& alternatives = info.GetIOConfigurations();
        if (index >= 0 && index < alternatives.GetCount())
            return alternatives.GetItem(index);
        return info;
    }

    // Returns the index of the closest alternative that has enough channels, or -1 for the main
    // configuration. A negative channel count asks for as many as the main configuration has, and
    // larger requests are cut to that number. A bus count of 0 means that the buses do not matter.
    int FindIOConfiguration(const IProcessInfo& info, int inputsCount, int outputsCount, int inputBusesCount,
                            int outputBusesCount)
    {
        const int mainInputs = info.GetInputsInfo().GetCount();
        const int mainOutputs = info.GetOutputsInfo().GetCount();
        const int inputs = inputsCount < 0 ? mainInputs : std::min(inputsCount, mainInputs);
        const int outputs = outputsCount < 0 ? mainOutputs : std::min(outputsCount, mainOutputs);

        const IVector<IIOConfiguration>& alternatives = info.GetIOConfigurations();
        if (alternatives.GetCount() == 0)
            return -1;

        // "None" (the main configuration) holds these scores until an alternative beats them.
        int best = -1;
        // Sums instead of differences make the main configuration a weak candidate. With 8 inputs
        // and 8 outputs and a request for 2 and 2 it scores 10 + 10 = 20, so an alternative with 6
        // and 6, scoring 4 + 4 = 8, is preferred.
        int bestInputs = mainInputs + inputs;
        int bestOutputs = mainOutputs + outputs;
        int bestInputBuses = GetInputBusesCount(info) + inputBusesCount;
        int bestOutputBuses = GetOutputBusesCount(info) + outputBusesCount;
        for (int i = 0; i < alternatives.GetCount(); ++i)
        {
            const IIOConfiguration& alternative = alternatives.GetItem(i);
            const int dInputs = alternative.GetInputsInfo().GetCount() - inputs;
            const int dOutputs = alternative.GetOutputsInfo().GetCount() - outputs;
            const int dInputBuses = inputBusesCount != 0 ? GetInputBusesCount(alternative) - inputBusesCount : 0;
            const int dOutputBuses = outputBusesCount != 0 ? GetOutputBusesCount(alternative) - outputBusesCount : 0;
            // An exact match ends the search at once, so among several the first in the list wins.
            if (dInputs == 0 && dOutputs == 0 && dInputBuses == 0 && dOutputBuses == 0)
                return i;
            // Too few channels on either side rules an alternative out, however well its buses
            // fit. Too many are acceptable.
            if (dInputs < 0 || dOutputs < 0)
                continue;

            const int channels = std::abs(dInputs) + std::abs(dOutputs);
            const int bestChannels = std::abs(bestInputs) + std::abs(bestOutputs);
            // A side with too few buses may not displace a best that has enough on that side. With
            // 2 input buses wanted, an alternative with 1 is closer than a best with 4, yet it
            // loses.
            const bool busesNoWorse =
                !(dInputBuses < 0 && bestInputBuses >= 0) && !(dOutputBuses < 0 && bestOutputBuses >= 0);
            const bool busesCloser =
                std::abs(dInputBuses) + std::abs(dOutputBuses) < std::abs(bestInputBuses) + std::abs(bestOutputBuses);
            // Surplus channels decide first; buses only break ties. Both comparisons are strict,
            // so among equals the earlier alternative stays.
            if (channels < bestChannels || (channels == bestChannels && busesNoWorse && busesCloser))
            {
                best = i;
                bestInputs = dInputs;
                bestOutputs = dOutputs;
                bestInputBuses = dInputBuses;
                bestOutputBuses = dOutputBuses;
            }
        }
        return best;
    }

    // Bus counts of 0 leave the choice to the channels alone. The requested counts are only ever
    // lowered: 2 inputs stay 2 when the chosen configuration has 4, and 8 become 6 when it has 6.
    // The stored index is -1 when the main configuration is used.
    void SelectIOConfiguration(const IProcessInfo& info, CProcessingSettings& settings)
    {
        const int index = FindIOConfiguration(info, settings.inputsCount, settings.outputsCount, 0, 0);
        const IIOConfiguration& chosen = GetConfigurationOrMain(info, index);
        settings.inputsCount = std::min(settings.inputsCount, chosen.GetInputsInfo().GetCount());
        settings.outputsCount = std::min(settings.outputsCount, chosen.GetOutputsInfo().GetCount());
        settings.ioConfigurationIndex = index;
    }

    bool WriteProcessInfo(IWriteDataStream& stream, const char* name, const IProcessInfo& info)
    {
        return WriteNestedObject(stream, name,
                                 [&](IWriteDataStream& object) { return WriteProcessInfoObject(object, info); });
    }

    // The info passed in is also the starting point: an incremental stream changes only what it
    // contains, so the object has to hold the current state before the call.
    bool ReadProcessInfo(const IReadDataStream& stream, const char* name, CProcessInfo& info)
    {
        return ReadNestedObject(stream, name,
                                [&](const IReadDataStream& object) { return ReadProcessInfoObject(object, info); });
    }
} // namespace Pellam::Audio::DSP::ProcessInfoUtils
