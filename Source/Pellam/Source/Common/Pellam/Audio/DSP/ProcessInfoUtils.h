#pragma once

namespace Pellam::Serialization
{
    class IReadDataStream;
    class IWriteDataStream;
} // namespace Pellam::Serialization

namespace Pellam::Audio::DSP
{
    class CProcessInfo;
    class IBusInfo;
    class IIOConfiguration;
    class IProcessInfo;
    struct CProcessingSettings;

    // One reading of process information for everybody: bus counts with their fallback, per-bus channel
    // counts, the configurations in order and the one that best fits a layout. "Alternatives" are the
    // configurations of GetIOConfigurations; the main configuration is the process information itself.
    namespace ProcessInfoUtils
    {
        // Declared buses; without any, one bus when the side has channels, else none.
        int GetInputBusesCount(const IIOConfiguration& configuration);
        int GetOutputBusesCount(const IIOConfiguration& configuration);
        // Past the declared buses, bus 0 is the whole side and any other bus has no channel.
        int GetInputBusChannelsCount(const IIOConfiguration& configuration, int busIndex);
        int GetOutputBusChannelsCount(const IIOConfiguration& configuration, int busIndex);
        // The largest over the main configuration and every alternative.
        int GetMaxInputBusChannelsCount(const IProcessInfo& info, int busIndex);
        int GetMaxOutputBusChannelsCount(const IProcessInfo& info, int busIndex);
        // Declared buses only, largest over the main configuration and every alternative.
        int GetMaxInputBusesCount(const IProcessInfo& info);
        int GetMaxOutputBusesCount(const IProcessInfo& info);
        // Null when the index names no declared bus.
        const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int index);
        const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int index);

        // At least 1: a processor without alternatives counts its main configuration.
        int GetConfigurationsCount(const IProcessInfo& info);
        // Configuration number 0 .. GetConfigurationsCount () - 1; a number outside that range gives the main
        // configuration.
        const IIOConfiguration& GetConfiguration(const IProcessInfo& info, int number);
        // The set-up index of configuration number: -1 (the main configuration) for number 0 without
        // alternatives, else number itself.
        int GetConfigurationIndex(const IProcessInfo& info, int number);
        // The main configuration when the default index names no alternative.
        const IIOConfiguration& GetDefaultConfiguration(const IProcessInfo& info);
        const IIOConfiguration& GetConfigurationOrMain(const IProcessInfo& info, int index);

        // The alternative offering at least the requested channels (negative: all of the main configuration's;
        // more than the main configuration has is cut to it) with the fewest extra, bus counts breaking ties
        // (0: no preference); -1 for the main configuration.
        int FindIOConfiguration(const IProcessInfo& info, int inputsCount, int outputsCount, int inputBusesCount,
                                int outputBusesCount);
        // Picks the configuration for the settings' channel counts, cuts the counts to it and stores its index.
        void SelectIOConfiguration(const IProcessInfo& info, CProcessingSettings& settings);

        // The whole process information as the object attribute name; ReadProcessInfo reads that form back.
        bool WriteProcessInfo(Serialization::IWriteDataStream& stream, const char* name, const IProcessInfo& info);
        bool ReadProcessInfo(const Serialization::IReadDataStream& stream, const char* name, CProcessInfo& info);
    } // namespace ProcessInfoUtils
} // namespace Pellam::Audio::DSP
