#pragma once

#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"

namespace Pellam::Audio::DSP
{
    // The process information of a processor held by value: its CIOConfiguration part is the main
    // configuration, followed by the alternatives and the default index (-1: the main configuration, where
    // every constructor that is not given an index starts).
    //
    // Where a constructor, UpdateMaxChannels or UpdateBuses make it so, the main configuration summarises the
    // alternatives; nothing keeps it in step afterwards.
    class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
    {
    public:
        using CIOConfigurations = CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration,
                                                                    Containers::IVector<IIOConfiguration>>;

        // Main "" with no channel and no bus; no alternative.
        CProcessInfo();
        // Main "Main" built by channel counts; no alternative.
        CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputsInfo = nullptr,
                     const COutputInfo* outputsInfo = nullptr);
        // Main "Main" built by channel counts and buses; no alternative.
        CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputsInfo, const COutputInfo* outputsInfo,
                     int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                     const CBusInfo* outputBuses);
        // A copy of the given main configuration, then the alternatives and the default index as given.
        CProcessInfo(const IIOConfiguration& main, int configurationsCount, const CIOConfiguration* configurations,
                     int defaultIndex);
        // Main "Main" without bus, with as many channel records as the largest counts among the alternatives.
        CProcessInfo(int configurationsCount, const CIOConfiguration* configurations, int defaultIndex);
        explicit CProcessInfo(const IProcessInfo& source);
        CProcessInfo(const CProcessInfo& source);

        CProcessInfo& operator=(const CProcessInfo& source);
        ~CProcessInfo() override;

        const Containers::IVector<IIOConfiguration>& GetIOConfigurations() const override { return m_IOConfigurations; }
        int GetDefaultIOConfigurationIndex() const override { return m_DefaultIOConfigurationIndex; }

        // Sizes the main channel lists to the largest counts among the alternatives; the main buses stay.
        void UpdateMaxChannels();
        // Gives each side of the main configuration the buses of the alternative with the most buses on that
        // side (more channels break a tie, then the earlier one); the channel lists stay.
        void UpdateBuses();

    private:
        void AssignConfigurations(int count, const CIOConfiguration* configurations);

        CIOConfigurations m_IOConfigurations;
        int m_DefaultIOConfigurationIndex = -1;
    };

    namespace ProcessInfoUtils
    {
        // Main "Main" of n inputs and n outputs (buses "Input" and "Output" when n > 0), and for n >= 1 the
        // alternatives k in / k out, named "", for k from 1 to n. The default index stays -1.
        CProcessInfo MakeSymmetricProcessInfo(int channelsCount);
    } // namespace ProcessInfoUtils
} // namespace Pellam::Audio::DSP
