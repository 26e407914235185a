#pragma once

// The offline test harness of the built-in modules: it drives a module through IFilter the way the plug-in core
// does, on generated signals in blocks of any sizes, and measures what comes out.
//
// A test typically:
//
//     ModuleTest::CModuleHarness harness(module);
//     harness.Init(44100.0, 512);                      // Init with rate and maximum block (defaults applied)
//     harness.SetParam(CGain::kGain, -6.0);            // a jump, applied at the start of the next block
//     harness.RampParam(CGain::kGain, 6.0, 44100);     // a linear ramp over the next second, block by block
//     harness.SetBlockSizes({1, 37, 512});             // cycled; the default is the maximum block
//     const ModuleTest::CSignals out = harness.Process({ModuleTest::Sine(44100, 1000.0, 44100.0)});
//     EXPECT_NEAR(ModuleTest::RmsdB(out[0]) - ModuleTest::RmsdB(in[0]), ...);
//     EXPECT_TRUE(harness.GetRealTimeCounts().IsClean());
//
// Every block carries a variations record, as the plug-in core's do: jumps appear as dirty start values, ramps
// as per-sample increments from the block's start value to its end value. With SetSilentBlocks, a block whose
// every input sample is zero goes through ProcessSilentInput with its inputs flagged silent, as the plug-in core
// sends silence. A transport, when set, rides along in every block's context.
//
// Around every module call the harness counts, on the calling thread, heap allocations and frees, lock and wait
// calls, thrown exceptions and calls of the C library's file and stream functions (CRealTimeScope); the sums are
// GetRealTimeCounts (). The hooks behind the last three are this test program's own definitions of those C
// library functions, forwarding to the real ones.
//
// Buffers are made before the first block, so that nothing the harness does between module calls disturbs the
// counts; the module calls themselves are the only code counted.

#include "Audio/DSP/RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Support/AllocationCounter.h"

#include <vector>

namespace Pellam::Audio::DSP
{
    class ITransportInfo;
} // namespace Pellam::Audio::DSP

namespace ModuleTest
{
    namespace DSP = Pellam::Audio::DSP;

    using CSignal = std::vector<float>;
    using CSignals = std::vector<CSignal>;

    // --- Signals ---

    // amplitude · sin(2π · frequency · n / sampleRate + phase).
    CSignal Sine(int length, double frequency, double sampleRate, double amplitude = 1.0, double phase = 0.0);
    // One sample of the amplitude at position, zeros elsewhere.
    CSignal Impulse(int length, int position, float amplitude = 1.0f);
    // Uniform white noise in [-amplitude, amplitude], the same for the same seed.
    CSignal Noise(int length, unsigned seed, float amplitude = 1.0f);
    CSignal Silence(int length);
    CSignal Constant(int length, float value);

    // --- Measures (over count samples from first; a negative count means to the end) ---

    // The level of the largest magnitude, or of the root mean square, in dB re 1.0; -infinity for silence.
    double PeakdB(const CSignal& signal, int first = 0, int count = -1);
    double RmsdB(const CSignal& signal, int first = 0, int count = -1);
    // The first sample whose magnitude exceeds the threshold; -1 when there is none.
    int FindOnset(const CSignal& signal, float threshold);
    // The lag, 0 to maxDelay, at which the output best matches the input (peak of their cross-correlation).
    int MeasureDelay(const CSignal& input, const CSignal& output, int maxDelay);
    // Frequency from the upward zero crossings (interpolated between samples), for clean periodic signals.
    double ZeroCrossingFrequency(const CSignal& signal, double sampleRate, int first = 0, int count = -1);
    // Frequency of the strongest bin of a Hann-windowed FFT over the largest power of two of samples available,
    // refined by a parabola through the neighbouring log magnitudes.
    double FFTPeakFrequency(const CSignal& signal, double sampleRate, int first = 0, int count = -1);
    // The largest sample-by-sample difference; infinity when the lengths differ.
    double MaxDifference(const CSignal& a, const CSignal& b);

    // --- Real-time checks ---

    struct CRealTimeCounts
    {
        int allocations = 0;
        // Heap blocks given back.
        int frees = 0;
        // Mutex locks, condition and semaphore waits.
        int locks = 0;
        int throws = 0;
        // C library file and stream calls.
        int io = 0;

        bool IsClean() const { return allocations == 0 && frees == 0 && locks == 0 && throws == 0 && io == 0; }
        CRealTimeCounts& operator+=(const CRealTimeCounts& other);
    };

    // Counts what the calling thread does while the scope lives. Scopes nest; each sees everything within it.
    class CRealTimeScope
    {
    public:
        CRealTimeScope();
        CRealTimeScope(const CRealTimeScope&) = delete;
        CRealTimeScope& operator=(const CRealTimeScope&) = delete;
        ~CRealTimeScope();

        CRealTimeCounts GetCounts() const;

    private:
        PellamTest::CAllocationCounter m_allocations;
        CRealTimeCounts m_start;
    };

    // --- Driver ---

    class CModuleHarness
    {
    public:
        explicit CModuleHarness(DSP::IFilter& module);
        CModuleHarness(const CModuleHarness&) = delete;
        CModuleHarness& operator=(const CModuleHarness&) = delete;
        ~CModuleHarness();

        // Init of the module; counts of -1 take the chosen configuration's. The parameter values restart at the
        // module's defaults (as Init applied them when applyDefaults is set).
        void Init(double sampleRate, int maxBlockSize, int inputsCount = -1, int outputsCount = -1,
                  bool applyDefaults = true, int ioConfigurationIndex = -1);

        // The value applied at the start of the next block, without a ramp. Cancels a ramp of the parameter.
        void SetParam(int index, double value);
        // From the current value to target over the next samplesCount samples, split over the blocks that follow
        // (a ramp that ends inside a block reaches its target at that block's end).
        void RampParam(int index, double target, int samplesCount);
        // The value the next block starts from.
        double GetParam(int index) const;

        void SetTransport(const DSP::ITransportInfo* transport) { m_transport = transport; }
        // Block sizes used in turn; sizes beyond the maximum block are cut to it. Empty: the maximum block.
        void SetBlockSizes(std::vector<int> sizes);
        void SetSilentBlocks(bool silentBlocks) { m_silentBlocks = silentBlocks; }

        // Runs every input sample (all inputs as long as the first) through the module and returns one signal per
        // output channel. Missing inputs read as silence.
        CSignals Process(const CSignals& inputs);
        // samplesCount samples of silence.
        CSignals ProcessSilence(int samplesCount);

        // The module's output refresh, as the plug-in core does it after blocks.
        void UpdateOutputs();

        int GetInputsCount() const { return m_inputsCount; }
        int GetOutputsCount() const { return m_outputsCount; }
        double GetSampleRate() const { return m_sampleRate; }
        int GetBlocksCount() const { return m_blocksCount; }
        // Blocks that went through ProcessSilentInput, and how many of those the module processed.
        int GetSilentBlocksCount() const { return m_silentBlocksCount; }
        int GetProcessedSilentBlocksCount() const { return m_processedSilentBlocksCount; }
        // The sums over every module call since Init.
        const CRealTimeCounts& GetRealTimeCounts() const { return m_counts; }
        DSP::IFilter& GetModule() { return m_module; }

    private:
        struct CRamp
        {
            double target = 0.0;
            int remaining = 0;
        };

        // One block of count samples from first.
        void RunBlock(PellamTest::CTestChannels& inputs, PellamTest::CTestChannels& outputs, int first, int count);
        void ApplyParamsForBlock(int count);

        DSP::IFilter& m_module;
        PellamTest::CRampHost* m_host = nullptr;
        double m_sampleRate = 0.0;
        int m_maxBlockSize = 0;
        int m_inputsCount = 0;
        int m_outputsCount = 0;
        std::vector<double> m_values;
        std::vector<int> m_jumps;
        std::vector<CRamp> m_ramps;
        std::vector<int> m_blockSizes;
        std::size_t m_nextBlockSize = 0;
        bool m_silentBlocks = false;
        const DSP::ITransportInfo* m_transport = nullptr;
        int m_blocksCount = 0;
        int m_silentBlocksCount = 0;
        int m_processedSilentBlocksCount = 0;
        CRealTimeCounts m_counts;
    };

    // The outputs of a new module from factory () over the inputs in blocks of blockSize at constant settings
    // (after Init at sampleRate with the given maximum block and defaults).
    template <class Factory>
    CSignals ProcessInBlocks(Factory factory, const CSignals& inputs, double sampleRate, int blockSize,
                             int maxBlockSize = 512)
    {
        auto module = factory();
        CModuleHarness harness(*module);
        harness.Init(sampleRate, maxBlockSize);
        harness.SetBlockSizes({blockSize});
        return harness.Process(inputs);
    }
} // namespace ModuleTest
