// What idle instances of the mono product cost: instances loaded from the bundle as a host loads them, prepared,
// given a second of audio (or none), then left alone with no window open. After the time the plug-in takes to see
// that the host stopped, each iteration sleeps for a stretch and reads what the other threads of the process (the
// instances' own) used meanwhile: CPU time and wake-ups (context switches), per second of idling, all instances
// together.
//
// Arguments: instances, audio first (0 none, 1 a second of blocks before idling).

#include "BenchmarkHome.h"
#include "Platform/RTAS/RTASHostProtocol.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace IdleInstanceBenchmark
{
    constexpr int kRate = 48000;
    constexpr int kBlock = 512;
    // Longer than the time the plug-in waits before it takes the host to have stopped.
    constexpr double kSettleSeconds = 2.5;
    constexpr double kStretchSeconds = 1.0;

    const char* BundlePath()
    {
        const char* other = std::getenv("ZARVELO_PEER_BUNDLE");
        return other != nullptr && *other != '\0' ? other : PELLAM_ZARVELO_MONO_BUNDLE;
    }

    // Context switches of every thread of the process but the calling one: each is a wake-up of one of them.
    long OtherThreadsSwitches()
    {
        rusage process{};
        rusage thread{};
        getrusage(RUSAGE_SELF, &process);
        getrusage(RUSAGE_THREAD, &thread);
        return process.ru_nvcsw + process.ru_nivcsw - thread.ru_nvcsw - thread.ru_nivcsw;
    }

    double ProcessCPUSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }

    double ThreadCPUSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }

    class CInstance
    {
    public:
        CInstance(const RTASPlugInInterface* table, std::string& error) : m_Table(table)
        {
            RTASInstanceSetup setup{};
            setup.sampleRate = kRate;
            setup.maxBlockSize = kBlock;
            setup.inputChannels = 1;
            setup.outputChannels = 1;
            setup.midiFlags = RTAS_MIDI_ENVIRONMENT | RTAS_MIDI_INPUT | RTAS_MIDI_OUTPUT;
            setup.transportVersion = 1;
            if (m_Table->CreateInstance(0, &setup, &m_Instance) != RTAS_OK || m_Table->Prepare(m_Instance) != RTAS_OK)
                error = "cannot create an instance";
        }
        CInstance(const CInstance&) = delete;
        CInstance& operator=(const CInstance&) = delete;
        ~CInstance()
        {
            if (m_Instance != nullptr)
                m_Table->DestroyInstance(m_Instance);
        }

        void Render(int blocks)
        {
            std::vector<float> input(kBlock);
            std::vector<float> output(kBlock);
            std::uint32_t seed = 12345;
            for (int block = 0; block < blocks; ++block)
            {
                for (float& sample : input)
                {
                    seed = seed * 1664525u + 1013904223u;
                    sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                }
                float* inputs[1] = {input.data()};
                float* outputs[1] = {output.data()};
                m_Table->Render(m_Instance, inputs, 1, outputs, 1, kBlock);
            }
        }

    private:
        const RTASPlugInInterface* m_Table;
        RTASInstance* m_Instance = nullptr;
    };

    void BM_IdleInstances(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const bool audio = state.range(1) != 0;
        BenchmarkHome::UseTemporaryHome("pellam-idle-bench");
        void* handle = dlopen(BundlePath(), RTLD_NOW | RTLD_LOCAL);
        auto entry = handle != nullptr ? reinterpret_cast<RTASEntryFunction>(dlsym(handle, RTAS_ENTRY_NAME)) : nullptr;
        const RTASPlugInInterface* table = entry != nullptr ? entry(RTAS_PROTOCOL_VERSION) : nullptr;
        if (table == nullptr)
        {
            state.SkipWithError("cannot load the bundle");
            return;
        }
        std::string error;
        std::vector<std::unique_ptr<CInstance>> instances;
        for (int i = 0; i < count && error.empty(); ++i)
            instances.push_back(std::make_unique<CInstance>(table, error));
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        if (audio)
            for (auto& instance : instances)
                instance->Render(kRate / kBlock);
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));

        double seconds = 0.0;
        double cpu = 0.0;
        long switches = 0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const long before = OtherThreadsSwitches();
            const double cpuBefore = ProcessCPUSeconds() - ThreadCPUSeconds();
            std::this_thread::sleep_for(std::chrono::duration<double>(kStretchSeconds));
            const double cpuAfter = ProcessCPUSeconds() - ThreadCPUSeconds();
            const long after = OtherThreadsSwitches();
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += elapsed;
            cpu += cpuAfter - cpuBefore;
            switches += after - before;
            state.SetIterationTime(elapsed);
        }
        state.counters["cpu_ms_per_s"] = seconds > 0.0 ? 1e3 * cpu / seconds : 0.0;
        state.counters["wakeups_per_s"] = seconds > 0.0 ? static_cast<double>(switches) / seconds : 0.0;
        instances.clear();
        // The bundle stays loaded, as hosts keep theirs.
    }

    BENCHMARK(BM_IdleInstances)
        ->ArgNames({"instances", "audio"})
        ->Args({1, 0})
        ->Args({1, 1})
        ->Args({8, 1})
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
} // namespace IdleInstanceBenchmark
