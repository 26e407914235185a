/*
 * Loads the processor test bundle, makes plug-in instances with chosen settings and wraps each in
 * a host processor whose idle timer moves only when the test ticks it. A test fills a
 * Protocol::CSettings, builds a CHosted from it, runs CBlock audio through a CProcessContext and
 * reads the plug-in's CRecord for what arrived. The instances share one bundle and its control
 * block: settings go in through control->next and the record comes back through control->last.
 * Failure shows as null pointers rather than exceptions, so check IsValid or the processor before
 * use.
 */
#pragma once

#include "Audio/VST3Host/ProcessorFixtures/ProcessorTestPluginProtocol.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/System/ModuleLoading.h"
#include "Platform/VST3/IEditController.h"
#include "Platform/VST3/IPluginFactory.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

// The processor tests' side of the test plug-in: the bundle loaded once, instances made with given settings, the
// processor built over them on a timer the test ticks, and blocks of audio to run through it.
namespace VST3ProcessorTestSupport
{
    namespace VST3 = Pellam::Platform::VST3;
    namespace DSP = Pellam::Audio::DSP;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3AudioProcessor;

    struct CBundleAccess
    {
        Protocol::CControl* control = nullptr;
        VST3::IPluginFactory* factory = nullptr;
    };

    // The static's initialiser runs at the first call only, so the bundle's entry is called once
    // per process and later callers get the same pointers. Both pointers are filled in at the end,
    // and an early return leaves both null.
    inline CBundleAccess& Bundle()
    {
        static CBundleAccess access = [] {
            CBundleAccess result;
            bool isNew = false;
            Pellam::System::CFBundleRef bundle = Pellam::System::LoadBundle(VST3_PROCESSOR_TEST_PLUGIN_PATH, &isNew);
            if (bundle == nullptr)
                return result;
            auto entry = reinterpret_cast<VST3::BundleEntryProc>(
                Pellam::System::GetBundleFunction(bundle, VST3::kBundleEntryName));
            auto getFactory = reinterpret_cast<VST3::GetFactoryProc>(
                Pellam::System::GetBundleFunction(bundle, VST3::kGetFactoryName));
            auto getControl = reinterpret_cast<Protocol::GetControlProc>(
                Pellam::System::GetBundleFunction(bundle, Protocol::kControlName));
            // The || chain stops at the first missing function, so the entry runs only once all
            // three were found, and before the factory is asked for.
            if (entry == nullptr || getFactory == nullptr || getControl == nullptr || !entry(bundle))
                return result;
            result.factory = getFactory();
            result.control = getControl();
            return result;
        }();
        return access;
    }

    // One plug-in instance, its three interfaces each holding a reference.
    class CInstance
    {
    public:
        // Each early return leaves the remaining interface pointers null, which IsValid reports
        // and the destructor copes with.
        explicit CInstance(const Protocol::CSettings& settings)
        {
            CBundleAccess& bundle = Bundle();
            if (bundle.factory == nullptr)
                return;
            // Must be in place before createInstance, as no settings are passed in that call.
            bundle.control->next = settings;
            const VST3::FUID id(Protocol::kClassWords[0], Protocol::kClassWords[1], Protocol::kClassWords[2],
                                Protocol::kClassWords[3]);
            void* object = nullptr;
            if (bundle.factory->createInstance(id.data(), VST3::IComponent::iid, &object) != VST3::kResultOk)
                return;
            m_component = static_cast<VST3::IComponent*>(object);
            m_component->initialize(nullptr);
            // Kept per instance, so that Record and Edit go on addressing this instance's record
            // even when control->last moves on to a later one.
            m_record = bundle.control->last;
            m_processor = VST3::QueryInterface<VST3::IAudioProcessor>(m_component);
            m_controller = VST3::QueryInterface<VST3::IEditController>(m_component);
        }
        CInstance(const CInstance&) = delete;
        CInstance& operator=(const CInstance&) = delete;
        ~CInstance()
        {
            // The two queried interfaces go first, and the component is terminated and released
            // last. Either pointer may be null, for instance when the plug-in has no controller.
            for (VST3::FUnknown* object :
                 {static_cast<VST3::FUnknown*>(m_controller), static_cast<VST3::FUnknown*>(m_processor)})
                if (object != nullptr)
                    object->release();
            if (m_component != nullptr)
            {
                m_component->terminate();
                m_component->release();
            }
        }

        // The controller is left out on purpose of the check: an instance without one still counts
        // as valid, so Controller() may be null here.
        bool IsValid() const { return m_component != nullptr && m_processor != nullptr && m_record != nullptr; }
        VST3::IComponent* Component() const { return m_component; }
        VST3::IAudioProcessor* Processor() const { return m_processor; }
        VST3::IEditController* Controller() const { return m_controller; }
        Protocol::CRecord& Record() const { return *m_record; }
        // The plug-in's own editor changing a parameter.
        void Edit(VST3::ParamID id, double normalized) const { Bundle().control->edit(m_record, id, normalized); }

    private:
        VST3::IComponent* m_component = nullptr;
        VST3::IAudioProcessor* m_processor = nullptr;
        VST3::IEditController* m_controller = nullptr;
        Protocol::CRecord* m_record = nullptr;
    };

    // A plug-in instance and the processor over it, the processor's idle timer on a timer the test ticks.
    struct CHosted
    {
        // An invalid instance gives a null processor instead of a failure. With withController
        // false the processor gets a null controller even if the plug-in has one.
        explicit CHosted(const Protocol::CSettings& settings, bool withController = true)
            : instance(settings),
              processor(instance.IsValid() ? std::make_unique<CVST3AudioProcessor>(
                                                 instance.Processor(), instance.Component(),
                                                 withController ? instance.Controller() : nullptr, &timers)
                                           : nullptr)
        {}
        ~CHosted()
        {
            // The processor lets go of the plug-in and is destroyed while the instance still holds
            // its references; only afterwards does the instance's destructor terminate the
            // component.
            if (processor != nullptr)
                processor->ReleasePlugin();
            processor.reset();
        }

        void Tick() { timers.TickAll(); }

        // Members are built in this order. The processor's initialiser uses the instance and the
        // address of the timers, so it has to stay last.
        CInstance instance;
        PellamTest::CManualTimerProvider timers;
        std::unique_ptr<CVST3AudioProcessor> processor;
    };

    // Channels of audio for one block; each channel filled with a ramp of its own unless said otherwise.
    class CBlock
    {
    public:
        // The streams are first built over pointers that are still null. The body then points each
        // one at its channel and hands the array over again with the sample count.
        CBlock(int channelsCount, int samplesCount)
            : m_samples(static_cast<std::size_t>(channelsCount),
                        std::vector<float>(static_cast<std::size_t>(samplesCount))),
              m_pointers(static_cast<std::size_t>(channelsCount)), m_streams(m_pointers.data(), channelsCount)
        {
            for (std::size_t c = 0; c < m_samples.size(); ++c)
            {
                m_pointers[c] = m_samples[c].data();
                // Channel 0 starts at 1000 and channel 1 at 2000, so sample 5 of channel 1 is
                // 2005. A swapped channel or a shifted sample therefore shows in the value, as
                // long as a block stays under 1000 samples.
                for (std::size_t i = 0; i < m_samples[c].size(); ++i)
                    m_samples[c][i] = static_cast<float>((c + 1) * 1000 + i);
            }
            m_streams.SetBuffers(m_pointers.data(), samplesCount);
        }
        // Samples may be changed in place, but resizing the vector could move its storage and
        // leave m_pointers at the old address.
        std::vector<float>& operator[](int channel) { return m_samples[static_cast<std::size_t>(channel)]; }
        DSP::CAudioStreams& Streams() { return m_streams; }
        const float* Data(int channel) const { return m_samples[static_cast<std::size_t>(channel)].data(); }

    private:
        std::vector<std::vector<float>> m_samples;
        std::vector<float*> m_pointers;
        DSP::CAudioStreams m_streams;
    };

    // Arguments left out are handed on as -1, and fields not set here keep the defaults of
    // CProcessingSettings.
    inline DSP::CProcessingSettings Settings(int maxBlockSize, int inputs = -1, int outputs = -1,
                                             int configuration = -1)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        settings.ioConfigurationIndex = configuration;
        return settings;
    }

    // The context only points at the blocks' streams, so the blocks have to outlive it. The sample
    // count is taken as given, not from the blocks, and must not exceed what they hold.
    inline DSP::CProcessContext Context(CBlock* inputs, CBlock* outputs, int samples)
    {
        DSP::CProcessContext context;
        context.inputs = inputs != nullptr ? &inputs->Streams() : nullptr;
        context.outputs = outputs != nullptr ? &outputs->Streams() : nullptr;
        context.samplesCount = samples;
        return context;
    }

    // Four parameters of ids 0 to 3, the first and the third automatable.
    inline Protocol::CSettings FourParams()
    {
        Protocol::CSettings settings;
        settings.paramCount = 4;
        const std::int32_t flags[4] = {VST3::ParameterInfo::kCanAutomate, 0, VST3::ParameterInfo::kCanAutomate, 0};
        for (int i = 0; i < 4; ++i)
        {
            settings.params[i].id = static_cast<VST3::ParamID>(i);
            settings.params[i].flags = flags[i];
        }
        return settings;
    }
    // Counts how often it runs.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_count; }
        // Atomic, so a test may read it while Execute runs on another thread.
        std::atomic<int> m_count{0};
    };

    // Hands the plug-in's edits to the parameters, as the component handler does.
    class CEditForwarder : public VST3::IComponentHandler
    {
    public:
        // Holds a reference only, so the parameters must outlive the forwarder.
        explicit CEditForwarder(Pellam::Audio::VST3Host::CVST3HostParamsAdapter& params) : m_params(params) {}
        VST3::tresult queryInterface(const VST3::TUID, void** obj) override
        {
            *obj = nullptr;
            return VST3::kNoInterface;
        }
        // The count is constant and release never deletes: the test owns the object and must keep
        // it alive as long as the plug-in may call it.
        VST3::uint32 addRef() override { return 1; }
        VST3::uint32 release() override { return 1; }
        VST3::tresult beginEdit(VST3::ParamID) override { return VST3::kResultOk; }
        VST3::tresult performEdit(VST3::ParamID id, VST3::ParamValue value) override
        {
            m_params.OnPluginEdit(id, value);
            return VST3::kResultOk;
        }
        VST3::tresult endEdit(VST3::ParamID) override { return VST3::kResultOk; }
        VST3::tresult restartComponent(VST3::int32) override { return VST3::kResultOk; }

    private:
        Pellam::Audio::VST3Host::CVST3HostParamsAdapter& m_params;
    };
} // namespace VST3ProcessorTestSupport
