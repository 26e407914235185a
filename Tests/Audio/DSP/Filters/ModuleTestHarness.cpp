/*
 * Supplies test signals, measures on signals, counters for calls that do not belong in real-time
 * code, and a driver that runs a module block by block. Process cuts its input into blocks; for
 * each one RunBlock moves the views, hands pending jumps and ramps to the host and calls the
 * module inside a CRealTimeScope. The hooks stand in for C library functions across the program
 * and raise thread-local counters, which the scope reads as differences. Init must come before
 * Process because it creates the host; running it again drops pending parameter changes and clears
 * the totals.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/FFT.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <typeinfo>

// --- Hooks of the real-time checks ---
//
// The program defines these C library functions itself: every call from the program (and from the shared
// libraries it loads) comes here first, is counted when the calling thread counts, and goes on to the next
// definition in the lookup order (a sanitizer's interceptor, or the C library's own).

namespace ModuleTest::HarnessHooks
{
    // Number of open CRealTimeScope objects on this thread. It is a depth and not a flag, so that
    // scopes can nest.
    thread_local int t_counting = 0;
    // The counters only ever grow; a scope remembers their values at its start and subtracts, so
    // nothing resets them.
    thread_local int t_locks = 0;
    thread_local int t_throws = 0;
    thread_local int t_io = 0;

    // Outside a scope this does nothing, so the test framework's own locking and printing stay out
    // of the totals.
    inline void Count(int& counter)
    {
        if (t_counting > 0)
            ++counter;
    }

    // The next definition of name after this program's, looked up once.
    template <class Function> Function Next(std::atomic<Function>& cache, const char* name)
    {
        // Two threads may both find null and both look the name up. They store the same pointer,
        // so no lock is needed; a mutex here would lead back into the hooks.
        Function function = cache.load(std::memory_order_acquire);
        if (function == nullptr)
        {
            // RTLD_NEXT starts the search after the object that holds this code. An ordinary
            // lookup could return the hook itself, which would then call itself without end.
            function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
            cache.store(function, std::memory_order_release);
        }
        return function;
    }
} // namespace ModuleTest::HarnessHooks

// type: the function's pointer type, without the attributes of the C library's declaration.
#define PELLAM_HARNESS_NEXT(name, type)                                                                                \
    static std::atomic<type> s_next{nullptr};                                                                          \
    const auto next = ModuleTest::HarnessHooks::Next(s_next, #name)

extern "C" {
// Counts the attempt before passing it on, so a lock that was free counts just like one that made
// the thread wait.
int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_locks);
    PELLAM_HARNESS_NEXT(pthread_mutex_lock, int (*)(pthread_mutex_t*));
    return next(mutex);
}

// Counted as a lock even when it fails, and the library's result goes back unchanged.
int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_locks);
    PELLAM_HARNESS_NEXT(pthread_mutex_trylock, int (*)(pthread_mutex_t*));
    return next(mutex);
}

// Waiting on a condition puts the thread to sleep, so it is entered under locks.
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_locks);
    PELLAM_HARNESS_NEXT(pthread_cond_wait, int (*)(pthread_cond_t*, pthread_mutex_t*));
    return next(condition, mutex);
}

// Also entered under locks, whether or not the semaphore lets the caller through at once.
int sem_wait(sem_t* semaphore)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_locks);
    PELLAM_HARNESS_NEXT(sem_wait, int (*)(sem_t*));
    return next(semaphore);
}

// Has to repeat the variadic signature of the C library, where the third argument exists only for
// calls that may create a file.
int open(const char* path, int flags, ...)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    mode_t mode = 0;
    // Reading an argument that was not passed is undefined, so the flags decide. O_TMPFILE
    // consists of several bits, one of them shared with O_DIRECTORY, hence the comparison with the
    // whole mask.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    PELLAM_HARNESS_NEXT(open, int (*)(const char*, int, ...));
    // Without a creating flag mode is 0 here, and open ignores it.
    return next(path, flags, mode);
}

// One call counts once, whatever its size; short reads and errors reach the caller as the library
// reports them.
ssize_t read(int descriptor, void* buffer, size_t count)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(read, ssize_t(*)(int, void*, size_t));
    return next(descriptor, buffer, count);
}

ssize_t write(int descriptor, const void* buffer, size_t count)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(write, ssize_t(*)(int, const void*, size_t));
    return next(descriptor, buffer, count);
}

FILE* fopen(const char* path, const char* mode)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(fopen, FILE * (*)(const char*, const char*));
    return next(path, mode);
}

// Counts even when the stream's buffer already holds the data and no system call follows.
size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(fread, size_t(*)(void*, size_t, size_t, FILE*));
    return next(buffer, size, count, stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(fwrite, size_t(*)(const void*, size_t, size_t, FILE*));
    return next(buffer, size, count, stream);
}

int fputs(const char* text, FILE* stream)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(fputs, int (*)(const char*, FILE*));
    return next(text, stream);
}

int puts(const char* text)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    PELLAM_HARNESS_NEXT(puts, int (*)(const char*));
    return next(text);
}

// A variadic argument list cannot be passed on to another variadic function, so this goes to
// vprintf instead of the next printf. No hook for vprintf is defined here, so the call counts
// once.
int printf(const char* format, ...)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    va_list arguments;
    va_start(arguments, format);
    const int result = std::vprintf(format, arguments);
    va_end(arguments);
    return result;
}

// Takes the same way round through vfprintf, for the same reason as printf.
int fprintf(FILE* stream, const char* format, ...)
{
    ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_io);
    va_list arguments;
    va_start(arguments, format);
    const int result = std::vfprintf(stream, format, arguments);
    va_end(arguments);
    return result;
}
}

namespace __cxxabiv1
{
    // A throw expression ends up in this runtime function, so an exception is counted even when
    // the module catches it itself and nothing leaves Process.
    extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
    {
        ModuleTest::HarnessHooks::Count(ModuleTest::HarnessHooks::t_throws);
        static std::atomic<void (*)(void*, std::type_info*, void (*)(void*))> s_next{nullptr};
        ModuleTest::HarnessHooks::Next(s_next, "__cxa_throw")(object, type, destructor);
        // The real function unwinds the stack and does not return, but the plain pointer type does
        // not say so; this tells the compiler that the end is not reached.
        __builtin_unreachable();
    }
} // namespace __cxxabiv1

#undef PELLAM_HARNESS_NEXT

namespace ModuleTest
{
    namespace HarnessMeasures
    {
        // [first, end) of a measured range, clipped to the signal.
        struct CRange
        {
            int first;
            int end;
        };

        // A negative count means up to the end of the signal. Both ends are clipped, and count
        // runs from the clipped start: for 10 samples, first 8 with count 5 gives [8, 10), and
        // first -3 with count 5 gives [0, 5).
        CRange MakeRange(const CSignal& signal, int first, int count)
        {
            const int size = static_cast<int>(signal.size());
            const int begin = std::clamp(first, 0, size);
            const int end = count < 0 ? size : std::clamp(begin + count, begin, size);
            return {begin, end};
        }

        // Amplitude to decibels: 0.5 gives about -6.02. Zero gives minus infinity, so silence lies
        // below any finite limit a test compares with.
        double TodB(double value)
        {
            return value > 0.0 ? 20.0 * std::log10(value) : -std::numeric_limits<double>::infinity();
        }
    } // namespace HarnessMeasures

    using HarnessMeasures::CRange;
    using HarnessMeasures::MakeRange;
    using HarnessMeasures::TodB;

    // --- Signals ---

    CSignal Sine(int length, double frequency, double sampleRate, double amplitude, double phase)
    {
        // A negative length becomes an empty signal; cast directly to size_t it would turn into a
        // huge size.
        CSignal signal(static_cast<std::size_t>(std::max(length, 0)));
        const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
        // The angle is computed from n each time and not summed up, so rounding errors do not pile
        // up over long signals.
        for (std::size_t n = 0; n < signal.size(); ++n)
            signal[n] = static_cast<float>(amplitude * std::sin(step * static_cast<double>(n) + phase));
        return signal;
    }

    // A position outside the signal is not an error and leaves plain silence.
    CSignal Impulse(int length, int position, float amplitude)
    {
        CSignal signal(static_cast<std::size_t>(std::max(length, 0)), 0.0f);
        if (position >= 0 && position < length)
            signal[static_cast<std::size_t>(position)] = amplitude;
        return signal;
    }

    // The seed fixes the sequence, so a test can build the same noise again, and different seeds
    // give different channels. The amplitude must not be negative, because the distribution needs
    // its lower bound at or below its upper one.
    CSignal Noise(int length, unsigned seed, float amplitude)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
        CSignal signal(static_cast<std::size_t>(std::max(length, 0)));
        for (float& sample : signal)
            sample = distribution(generator);
        return signal;
    }

    CSignal Silence(int length)
    {
        return CSignal(static_cast<std::size_t>(std::max(length, 0)), 0.0f);
    }

    CSignal Constant(int length, float value)
    {
        return CSignal(static_cast<std::size_t>(std::max(length, 0)), value);
    }

    // --- Measures ---

    double PeakdB(const CSignal& signal, int first, int count)
    {
        // An empty range leaves the peak at 0 and so reports minus infinity.
        const CRange range = MakeRange(signal, first, count);
        double peak = 0.0;
        for (int n = range.first; n < range.end; ++n)
            peak = std::max(peak, static_cast<double>(std::fabs(signal[n])));
        return TodB(peak);
    }

    double RmsdB(const CSignal& signal, int first, int count)
    {
        const CRange range = MakeRange(signal, first, count);
        // Without this an empty range would divide 0 by 0 and return NaN.
        if (range.end <= range.first)
            return TodB(0.0);
        double sum = 0.0;
        for (int n = range.first; n < range.end; ++n)
            sum += static_cast<double>(signal[n]) * signal[n];
        return TodB(std::sqrt(sum / (range.end - range.first)));
    }

    // Index of the first sample whose magnitude is strictly above the threshold, or -1 if there is
    // none. A sample equal to the threshold does not count.
    int FindOnset(const CSignal& signal, float threshold)
    {
        for (std::size_t n = 0; n < signal.size(); ++n)
            if (std::fabs(signal[n]) > threshold)
                return static_cast<int>(n);
        return -1;
    }

    // Finds the lag at which the input, shifted later, best matches the output, by the largest sum
    // of products. For input {1, 0, 0} and output {0, 1, 0} lag 0 sums to 0 and lag 1 to 1, so the
    // result is 1. The work grows with length times maxDelay.
    int MeasureDelay(const CSignal& input, const CSignal& output, int maxDelay)
    {
        const int size = static_cast<int>(std::min(input.size(), output.size()));
        int best = 0;
        // Starting below every finite sum lets lag 0 win its first comparison even when its sum is
        // negative.
        double bestSum = -std::numeric_limits<double>::infinity();
        for (int lag = 0; lag <= maxDelay && lag < size; ++lag)
        {
            double sum = 0.0;
            for (int n = lag; n < size; ++n)
                sum += static_cast<double>(input[n - lag]) * output[n];
            // The strict comparison keeps the smallest lag on a tie, so two silent signals give 0.
            if (sum > bestSum)
            {
                bestSum = sum;
                best = lag;
            }
        }
        return best;
    }

    // Averages the period between the first and the last upward crossing in the range. It suits a
    // signal that rises through zero once per period; with fewer than two crossings it returns 0.
    double ZeroCrossingFrequency(const CSignal& signal, double sampleRate, int first, int count)
    {
        const CRange range = MakeRange(signal, first, count);
        double firstCrossing = -1.0;
        double lastCrossing = -1.0;
        int crossings = 0;
        for (int n = range.first + 1; n < range.end; ++n)
        {
            const double a = signal[n - 1];
            const double b = signal[n];
            // A sample of exactly 0 ends one rise but cannot begin another, so it is not counted
            // twice.
            if (a < 0.0 && b >= 0.0)
            {
                // Places the crossing on the straight line between the two samples: a = -1 and b =
                // 3 give 0.25 of a sample after n - 1.
                const double at = (n - 1) + a / (a - b);
                if (crossings == 0)
                    firstCrossing = at;
                lastCrossing = at;
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0.0;
        // N crossings enclose N - 1 periods. Three crossings at 10, 58 and 106 at 48000 Hz give 2
        // * 48000 / 96 = 1000 Hz.
        return (crossings - 1) * sampleRate / (lastCrossing - firstCrossing);
    }

    // Takes the strongest bin of a windowed spectrum and refines it between bins. Fewer than 4
    // samples give 0.
    double FFTPeakFrequency(const CSignal& signal, double sampleRate, int first, int count)
    {
        const CRange range = MakeRange(signal, first, count);
        const int available = range.end - range.first;
        if (available < 4)
            return 0.0;
        // The largest power of two that fits: from 1000 samples the first 512 are used and the
        // rest are left out.
        const int size = static_cast<int>(std::bit_floor(static_cast<unsigned>(available)));
        std::vector<float> data(static_cast<std::size_t>(size));
        for (int n = 0; n < size; ++n)
        {
            // A Hann window fades both ends to zero, which keeps a tone that does not fit the
            // length from smearing over distant bins.
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size);
            data[n] = static_cast<float>(signal[range.first + n] * window);
        }
        Pellam::Audio::DSP::Algorithm::RealFFT(size, 1, data.data());
        std::vector<double> magnitude(static_cast<std::size_t>(size / 2));
        // Bin 0 has only a real part. data[1] is skipped, and from k = 1 on each pair is read as
        // the real and imaginary part of bin k.
        magnitude[0] = std::fabs(data[0]);
        for (int k = 1; k < size / 2; ++k)
            magnitude[k] = std::hypot(data[2 * k], data[2 * k + 1]);
        const int peak = static_cast<int>(std::max_element(magnitude.begin(), magnitude.end()) - magnitude.begin());
        double offset = 0.0;
        // The refinement needs a neighbour on either side, so a peak in the first or last bin
        // keeps its plain bin frequency.
        if (peak > 0 && peak < size / 2 - 1)
        {
            // The small addend keeps the logarithm finite for an empty bin.
            const double a = std::log(magnitude[peak - 1] + 1e-30);
            const double b = std::log(magnitude[peak] + 1e-30);
            const double c = std::log(magnitude[peak + 1] + 1e-30);
            // A parabola through the three log magnitudes has its top at the offset. Values 0, 2
            // and 1 give a curvature of -3 and an offset of 0.5 * (0 - 1) / -3, about 0.17,
            // towards the larger neighbour. Equal values give 0 and are skipped, which avoids
            // dividing by zero.
            const double curvature = a - 2.0 * b + c;
            if (curvature < 0.0)
                offset = 0.5 * (a - c) / curvature;
        }
        // Bins lie sampleRate / size apart: 93.75 Hz for 512 samples at 48000 Hz, so bin 10 with
        // an offset of 0.2 is 956.25 Hz.
        return (peak + offset) * sampleRate / size;
    }

    double MaxDifference(const CSignal& a, const CSignal& b)
    {
        // Signals of different lengths differ by infinity, so they fail any finite limit instead
        // of being compared in part.
        if (a.size() != b.size())
            return std::numeric_limits<double>::infinity();
        double largest = 0.0;
        for (std::size_t n = 0; n < a.size(); ++n)
            largest = std::max(largest, std::fabs(static_cast<double>(a[n]) - b[n]));
        return largest;
    }

    // --- Real-time checks ---

    CRealTimeCounts& CRealTimeCounts::operator+=(const CRealTimeCounts& other)
    {
        allocations += other.allocations;
        frees += other.frees;
        locks += other.locks;
        throws += other.throws;
        io += other.io;
        return *this;
    }

    CRealTimeScope::CRealTimeScope()
    {
        // Keeps the thread's current counters as the base for GetCounts, so an enclosing scope's
        // counts are not taken for this one's.
        m_start.locks = HarnessHooks::t_locks;
        m_start.throws = HarnessHooks::t_throws;
        m_start.io = HarnessHooks::t_io;
        ++HarnessHooks::t_counting;
    }

    CRealTimeScope::~CRealTimeScope()
    {
        // Counts down instead of setting 0, so an enclosing scope on this thread goes on counting.
        --HarnessHooks::t_counting;
    }

    // Can be called while the scope is open and gives the totals so far. Only the thread that
    // opened the scope should ask, because the counters belong to each thread.
    CRealTimeCounts CRealTimeScope::GetCounts() const
    {
        CRealTimeCounts counts;
        // Allocations and frees come from the scope's own counter member and not from the hooks
        // above.
        counts.allocations = m_allocations.GetCount();
        counts.frees = m_allocations.GetFreeCount();
        counts.locks = HarnessHooks::t_locks - m_start.locks;
        counts.throws = HarnessHooks::t_throws - m_start.throws;
        counts.io = HarnessHooks::t_io - m_start.io;
        return counts;
    }

    // --- Driver ---

    CModuleHarness::CModuleHarness(DSP::IFilter& module) : m_module(module) {}

    // The harness owns the host but not the module, which the caller has to keep alive as long as
    // the harness.
    CModuleHarness::~CModuleHarness()
    {
        delete m_host;
    }

    // A negative channel count means that the count is taken from the module's current
    // configuration. The block sizes set by SetBlockSizes are not reset here.
    void CModuleHarness::Init(double sampleRate, int maxBlockSize, int inputsCount, int outputsCount,
                              bool applyDefaults, int ioConfigurationIndex)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = applyDefaults;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 1;
        settings.ioConfigurationIndex = ioConfigurationIndex;
        settings.inputsCount = inputsCount;
        settings.outputsCount = outputsCount;
        m_module.Init(sampleRate, settings);

        // Read only after the module's Init, which has received the index of the configuration to
        // use.
        const DSP::IIOConfiguration& configuration = m_module.GetCurrentIOConfiguration();
        const int configurationInputs = configuration.GetInputsInfo().GetCount();
        const int configurationOutputs = configuration.GetOutputsInfo().GetCount();
        m_inputsCount = inputsCount < 0 ? configurationInputs : inputsCount;
        m_outputsCount = outputsCount < 0 ? configurationOutputs : outputsCount;
        m_sampleRate = sampleRate;
        // At least 1: Process clamps block sizes to the range from 1 to this value and would
        // otherwise not advance.
        m_maxBlockSize = std::max(maxBlockSize, 1);

        delete m_host;
        // If creating the new host throws, the destructor finds null and does not delete the old
        // host twice.
        m_host = nullptr;
        m_host = new PellamTest::CRampHost(m_module);
        // Init applied the defaults, or was asked not to: the first block changes nothing by itself.
        m_host->GetVariations().GetStartProperties().ClearDirtyFlags();
        const int count = m_module.GetParamsInfo().GetCount();
        m_values.assign(static_cast<std::size_t>(count), 0.0);
        // The harness keeps its own copy of the values, from which ramps start. It holds the
        // defaults even when the module was asked not to apply them.
        for (int i = 0; i < count; ++i)
            m_values[i] = m_module.GetParamsInfo().GetItem(i).GetDefault();
        m_jumps.clear();
        m_ramps.assign(static_cast<std::size_t>(count), CRamp());
        m_blocksCount = 0;
        m_silentBlocksCount = 0;
        m_processedSilentBlocksCount = 0;
        m_counts = CRealTimeCounts();
    }

    // The value is stored at once but reaches the module with the next block. A running ramp of
    // the same parameter is cancelled, and an unknown index is ignored.
    void CModuleHarness::SetParam(int index, double value)
    {
        if (index < 0 || index >= static_cast<int>(m_values.size()))
            return;
        m_values[index] = value;
        m_ramps[index] = CRamp();
        // Only the index is queued, so when a parameter is set twice before a block, both entries
        // carry the latest value.
        m_jumps.push_back(index);
    }

    void CModuleHarness::RampParam(int index, double target, int samplesCount)
    {
        if (index < 0 || index >= static_cast<int>(m_values.size()))
            return;
        // A ramp without length has no samples to spread over and becomes a jump.
        if (samplesCount <= 0)
        {
            SetParam(index, target);
            return;
        }
        // The current value is left alone, and so is a pending jump: SetParam to 0 followed by a
        // ramp to 100 starts from 0.
        m_ramps[index].target = target;
        m_ramps[index].remaining = samplesCount;
    }

    // During a ramp this is the value reached at the end of the last block. An unknown index gives
    // 0.
    double CModuleHarness::GetParam(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_values.size()) ? m_values[index] : 0.0;
    }

    // The sizes are used in turn and start over at the end of the list. An empty list brings back
    // blocks of the maximum size.
    void CModuleHarness::SetBlockSizes(std::vector<int> sizes)
    {
        m_blockSizes = std::move(sizes);
        m_nextBlockSize = 0;
    }

    CSignals CModuleHarness::Process(const CSignals& inputs)
    {
        // The first input sets the length for all channels; longer ones are cut, and inputs beyond
        // the module's count are ignored.
        const int length = inputs.empty() ? 0 : static_cast<int>(inputs[0].size());
        PellamTest::CTestChannels in(m_inputsCount, length);
        PellamTest::CTestChannels out(m_outputsCount, length);
        for (int c = 0; c < m_inputsCount && c < static_cast<int>(inputs.size()); ++c)
            std::copy_n(inputs[c].begin(), std::min<std::size_t>(inputs[c].size(), length), in[c].begin());

        int first = 0;
        while (first < length)
        {
            int size = m_maxBlockSize;
            if (!m_blockSizes.empty())
            {
                // A size of 0 or less is raised to 1, since the loop would otherwise never move
                // on. The position in the list carries over to the next Process call.
                size = std::clamp(m_blockSizes[m_nextBlockSize % m_blockSizes.size()], 1, m_maxBlockSize);
                ++m_nextBlockSize;
            }
            // The last block takes what is left: 100 samples with a maximum of 64 run as 64 and
            // 36.
            size = std::min(size, length - first);
            RunBlock(in, out, first, size);
            first += size;
        }

        CSignals result(static_cast<std::size_t>(m_outputsCount));
        for (int c = 0; c < m_outputsCount; ++c)
            result[c] = out[c];
        return result;
    }

    CSignals CModuleHarness::ProcessSilence(int samplesCount)
    {
        // Process reads the length from the first input, so even a module without inputs needs one
        // channel here.
        return Process(CSignals(static_cast<std::size_t>(std::max(m_inputsCount, 1)), Silence(samplesCount)));
    }

    void CModuleHarness::UpdateOutputs()
    {
        // Both updates run outside RunBlock's scope, so their locks and allocations do not enter
        // the block totals.
        m_module.UpdateOutputs();
        m_module.UpdateOutputObjects();
    }

    void CModuleHarness::ApplyParamsForBlock(int count)
    {
        // Jumps go before ramps, because a ramp takes its start from the stored value that a jump
        // has just set.
        for (const int index : m_jumps)
            m_host->SetStartParam(index, m_values[index]);
        m_jumps.clear();
        for (std::size_t i = 0; i < m_ramps.size(); ++i)
        {
            CRamp& ramp = m_ramps[i];
            if (ramp.remaining <= 0)
                continue;
            // A ramp may span several blocks, and each takes its share. From 0 to 100 over 100
            // samples in blocks of 64, the first block ends at 64 and the second, with 36 left, at
            // 100.
            const int step = std::min(count, ramp.remaining);
            // The last piece uses the target itself, so the ramp lands on it without rounding
            // error.
            const double end = step == ramp.remaining
                                   ? ramp.target
                                   : m_values[i] + (ramp.target - m_values[i]) * step / ramp.remaining;
            // Must follow the calculation above, which divides by the length left before this
            // block.
            ramp.remaining -= step;
            m_values[i] = end;
            m_host->SetParam(static_cast<int>(i), end);
        }
    }

    void CModuleHarness::RunBlock(PellamTest::CTestChannels& inputs, PellamTest::CTestChannels& outputs, int first,
                                  int count)
    {
        // Both views cover the same frames, so the module sees a block that starts at 0 while the
        // results land at their place in the whole signal.
        inputs.View(first, count);
        outputs.View(first, count);
        DSP::CAudioStreams& in = inputs.GetStreams();
        DSP::CAudioStreams& out = outputs.GetStreams();
        // The same streams serve every block, so a flag from the previous one would otherwise
        // remain.
        for (int c = 0; c < out.GetCount(); ++c)
            out.m_streams[c].m_silent = false;

        // Zero input is detected only when m_silentBlocks is on. With it on, one nonzero sample in
        // any input makes the block an ordinary one, and a module without inputs counts as silent.
        bool silent = m_silentBlocks;
        for (int c = 0; c < in.GetCount() && silent; ++c)
        {
            const float* data = in.m_streams[c].m_buffer;
            silent = std::all_of(data, data + count, [](float sample) { return sample == 0.0f; });
        }
        // All inputs get the same flag, so a silent channel beside an active one is not marked.
        for (int c = 0; c < in.GetCount(); ++c)
            in.m_streams[c].m_silent = silent;

        // Comes before BeginBlock, so that the host has this block's values when it makes the
        // context.
        ApplyParamsForBlock(count);
        DSP::CProcessContext context = m_host->BeginBlock(&in, &out, count);
        context.transport = m_transport;
        {
            // The scope encloses the module's call alone; what the host does in BeginBlock and
            // EndBlock is not charged to the module.
            CRealTimeScope scope;
            if (silent)
            {
                ++m_silentBlocksCount;
                // The module may decline a silent block by returning false, so offered and
                // processed blocks are counted apart.
                if (m_module.ProcessSilentInput(context))
                    ++m_processedSilentBlocksCount;
            }
            else
                m_module.Process(context);
            // Added up over all blocks since Init, so a test can check a whole run at once.
            m_counts += scope.GetCounts();
        }
        m_host->EndBlock();
        ++m_blocksCount;
    }
} // namespace ModuleTest
