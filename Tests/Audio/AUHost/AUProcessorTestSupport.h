/*
 * Connects the tests to a unit in a loaded bundle through shared memory: settings that the next
 * instance starts from, and a record that each instance keeps. A typical test fills Next(), calls
 * Make() and Init, sends a CBlock through RunBlock, and then reads the samples and RecordOf(). The
 * settings are one object for the whole process, so the fixture restores the defaults before and
 * after each test.
 */
#pragma once

#include "Audio/AUHost/ProcessorUnits/ProcessorUnitProtocol.h"
#include "Pellam/Audio/AUHost/CAUAudioProcessor.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/Core/ICommand.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/CoreFoundation/CFBundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

// Shared by the processor and parameter tests: the processor test unit (a component bundle built in the tree) and
// its control block, processors over fresh instances, and blocks of streams.
namespace AUProcessorTestSupport
{
    namespace AU = Pellam::Platform::AudioUnit;
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace DSP = Pellam::Audio::DSP;
    namespace Protocol = ProcessorUnitProtocol;
    using Pellam::Audio::AUHost::CAUAudioProcessor;

    inline const char* const kUnitFolder = AU_PROCESSOR_UNIT_FOLDER;
    inline const char* const kUnitPath = AU_PROCESSOR_UNIT_PATH;
    inline constexpr AU::AudioComponentDescription kUnitDescription = {AU::FourCC("aufx"), AU::FourCC("Prc1"),
                                                                       AU::FourCC("PrTs"), 0, 0};

    // The bundle's control block; the folder is registered on first use, and the bundle stays loaded.
    inline Protocol::CControl& Control()
    {
        // The initialiser of a static local runs once, so later calls only return the stored
        // pointer. The folder is added here so that NewUnit can find the component afterwards.
        static Protocol::CControl* const control = [] {
            AU::AudioComponentRegistryAddFolder(kUnitFolder);
            CF::CFBundleRef bundle = CF::CFBundleCreate(kUnitPath, nullptr);
            Protocol::CControl* found = nullptr;
            // The bundle is reached by function name alone, and the lookup returns an untyped
            // pointer, so the exported function must match GetControlProc.
            if (bundle != nullptr && CF::CFBundleLoadExecutable(bundle))
                found = reinterpret_cast<Protocol::GetControlProc>(
                    CF::CFBundleGetFunctionPointerForName(bundle, Protocol::kControlName))();
            return found;
        }();
        return *control;
    }

    // Returns the shared object itself, not a copy. Writing to it affects instances made
    // afterwards, not those that already exist.
    inline Protocol::CSettings& Next()
    {
        return Control().next;
    }

    // Works only for the test unit: the cast relies on its plug-in data starting with a CUnitHead.
    // The counts belong to one instance and begin anew with each processor.
    inline Protocol::CRecord& RecordOf(AU::AudioUnit unit)
    {
        return static_cast<Protocol::CUnitHead*>(unit->GetPlugIn())->record;
    }

    inline Protocol::CRecord& RecordOf(CAUAudioProcessor& processor)
    {
        return RecordOf(processor.GetUnit());
    }

    // A new instance of the test unit with the next settings; null when the registry does not find it.
    inline AU::AudioUnit NewUnit()
    {
        // Called for its side effect: the component can be found only after the folder has been
        // registered.
        Control();
        AU::AudioComponent component = AU::AudioComponentFindNext(nullptr, &kUnitDescription);
        AU::AudioComponentInstance instance = nullptr;
        if (component == nullptr || AU::AudioComponentInstanceNew(component, &instance) != AU::noErr)
            return nullptr;
        return instance;
    }

    // Each test starts from the unit's default settings.
    class CProcessorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE(&Control(), nullptr);
            Next() = Protocol::CSettings();
        }

        // Also resets after the test, so that its settings do not reach tests which use the unit
        // without this fixture.
        void TearDown() override { Next() = Protocol::CSettings(); }

        // Gives a processor that has not been through Init yet, or null when no unit could be
        // made. Tests assert on the pointer before using it.
        static std::unique_ptr<CAUAudioProcessor> Make()
        {
            AU::AudioUnit unit = NewUnit();
            if (unit == nullptr)
                return nullptr;
            return std::make_unique<CAUAudioProcessor>(unit);
        }
    };

    // The default index of -1 lies outside any list and so selects the main configuration.
    inline DSP::CProcessingSettings Settings(int maxBlockSize, int configuration = -1)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.ioConfigurationIndex = configuration;
        return settings;
    }

    // Channels of one block over vectors of samples, with a given stride.
    class CBlock
    {
    public:
        // Each channel gets samplesCount x stride floats, so 64 samples with a stride of 2 take
        // 128. A stride below 1 still reserves samplesCount floats.
        CBlock(int channelsCount, int samplesCount, int stride = 1)
            : m_samples(static_cast<std::size_t>(channelsCount),
                        std::vector<float>(static_cast<std::size_t>(samplesCount * std::max(stride, 1)))),
              m_views(static_cast<std::size_t>(channelsCount))
        {
            // The views point into the sample vectors and the streams are built over the views, so
            // neither vector may be resized after construction.
            for (std::size_t c = 0; c < m_samples.size(); ++c)
                m_views[c] = DSP::CAudioStream(m_samples[c].data(), samplesCount, 0, stride, false);
            m_streams = std::make_unique<DSP::CAudioStreams>(channelsCount, m_views.data(), false);
        }
        // Gives the raw storage, gaps between strided samples included. Values may be changed, but
        // not the size.
        std::vector<float>& operator[](int channel) { return m_samples[static_cast<std::size_t>(channel)]; }
        DSP::CAudioStreams& Streams() { return *m_streams; }
        // Sample i of channel c, honouring the stride.
        float At(int c, int i) const
        {
            const DSP::CAudioStream& view = m_views[static_cast<std::size_t>(c)];
            // With a stride of 2, sample 3 is read from index 6.
            return m_samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(i * view.m_stride)];
        }
        // Writes a ramp: first 1 and step 0.5 give 1, 1.5, 2 and so on. A step of 0 gives a
        // constant. Elements between strided samples are left as they were.
        void Fill(int c, float first, float step)
        {
            const DSP::CAudioStream& view = m_views[static_cast<std::size_t>(c)];
            for (int i = 0; i < view.m_samplesCount; ++i)
                m_samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(i * view.m_stride)] =
                    first + step * static_cast<float>(i);
        }

    private:
        std::vector<std::vector<float>> m_samples;
        std::vector<DSP::CAudioStream> m_views;
        // Declared last and so destroyed first, before the views and samples it was built over.
        std::unique_ptr<DSP::CAudioStreams> m_streams;
    };

    // Each getter returns a public field that the test sets itself. Nothing advances on its own,
    // so a moving transport has to be stepped between blocks.
    class CTransport : public DSP::ITransportInfo
    {
    public:
        double GetTempo() const override { return m_tempo; }
        int GetTimeSigNumerator() const override { return m_numerator; }
        int GetTimeSigDenominator() const override { return m_denominator; }
        bool IsPlaying() const override { return m_playing; }
        bool IsCycleActive() const override { return m_looping; }
        std::int64_t GetSamplePosition() const override { return m_samplePosition; }
        double GetQuarterNotePosition() const override { return m_beat; }
        double GetBarStartPosition() const override { return m_barStart; }
        double GetCycleStart() const override { return m_loopStart; }
        double GetCycleEnd() const override { return m_loopEnd; }

        double m_tempo = 120.0;
        int m_numerator = 4;
        int m_denominator = 4;
        bool m_playing = false;
        bool m_looping = false;
        std::int64_t m_samplePosition = 0;
        double m_beat = 0.0;
        double m_barStart = 0.0;
        double m_loopStart = 0.0;
        double m_loopEnd = 0.0;
    };

    // Counts the events it is told about.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_count; }
        // Atomic, so that a test can read the count even when the event is raised on another
        // thread.
        std::atomic<int> m_count{0};
    };

    // Runs one Process call with a fresh context that only borrows its pointers, so the arguments
    // need to live just for the call. A null block or target is passed on as null. The sample
    // count is not checked against the blocks and must not exceed their size.
    inline void RunBlock(CAUAudioProcessor& processor, CBlock* inputs, CBlock* outputs, int samples,
                         const DSP::ITransportInfo* transport = nullptr,
                         const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>* midi = nullptr,
                         Pellam::Audio::MIDI::IMIDITarget* midiOut = nullptr)
    {
        DSP::CProcessContext context;
        context.inputs = inputs != nullptr ? &inputs->Streams() : nullptr;
        context.outputs = outputs != nullptr ? &outputs->Streams() : nullptr;
        context.samplesCount = samples;
        context.transport = transport;
        context.midiInput = midi;
        context.midiOutput = midiOut;
        processor.Process(context);
    }
} // namespace AUProcessorTestSupport
