#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Core
{
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::Audio::DSP
{
    class IIOConfiguration;
    class IProcessInfo;
    struct CProcessContext;
    struct CProcessingSettings;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    // The real-time side of a plug-in, hosted or built from a DSP core. Process runs on the audio thread; the
    // set-up operations, the bypass switch and the parameters may be used from other threads, the plug-in
    // guarding its own state.
    class IAudioProcessor
    {
    public:
        virtual const DSP::IProcessInfo& GetProcessInfo() const = 0;
        // Its input and output channel lists give the channel counts the plug-in works with now.
        virtual const DSP::IIOConfiguration& GetCurrentIOConfiguration() const = 0;
        // Samples of output after the input fell silent; -1 = unbounded.
        virtual int GetTailSize() const = 0;
        virtual int GetLatency() const = 0;
        virtual void Init(double sampleRate, const DSP::CProcessingSettings& settings) = 0;
        // Init again with the rate and settings of the last Init.
        virtual void ReInit() = 0;
        // One block, in place when inputs and outputs share streams.
        virtual void Process(const DSP::CProcessContext& context) = 0;
        virtual void Reset() = 0;
        // Releases the processing state; the next Init or ReInit builds it again.
        virtual void Uninit() = 0;
        virtual void SetBypassed(bool bypassed) = 0;
        virtual bool IsBypassed() const = 0;
        virtual Core::IEventProvider& GetBypassChangedEvent() = 0;
        // Every input parameter, then every output parameter.
        virtual const Containers::IConstVector<DataModel::ICaptureParam>& GetParams() const = 0;
        virtual Containers::IVector<DataModel::ICaptureParam>& GetParams() = 0;
        // An index outside the parameters is ignored.
        virtual void SetParamValue(int index, double value) = 0;
        virtual ~IAudioProcessor() = default;
    };
} // namespace Pellam::Audio::Plugin
