// One timer tick of a skin model over N exposed input parameters (the engine-to-skin path of every plug-in
// window and plug-in model), beside a loop that reads the same N sources into a cache with the same comparisons.
// Cases: N = 16, 128, 1024; "changed" 0 (none), 1 (one), 2 (all) of the sources written before the tick;
// "poll" 0 (proxies read only flagged sources) or 1 (every source read at every tick). Writing the sources is
// part of both sides. "per_param" is the time per exposed parameter and tick.
//
// Closing note (busy machine shared with other builds, medians of 5 repetitions, RelWithDebInfo), ns per exposed
// parameter per tick, tick / bare loop:
//   none changed:  ~29-30 ns (poll off), ~31-33 ns (poll on) / ~3.5-3.8 ns  -> about 8x
//   one changed:   ~29-31 ns (poll off), ~32-35 ns (poll on) / ~3.7-4.4 ns  -> about 7-8x
//   all changed:   ~49-58 ns (poll off), ~51-63 ns (poll on) / ~16.6-17.7 ns -> about 3x
// Each proxy runs its own timer command, so a quiet tick still costs one call and two atomic reads per parameter;
// a change adds the notification and its listeners. Polling adds one source read per parameter and tick.

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/ExposePluginObjects.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/ITimerProvider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace EngineExposureBenchmark
{
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;

    // Timers that run only when told to.
    class CTickedTimers : public Pellam::System::ITimerProvider
    {
    public:
        void StartTimer(int, Pellam::Core::ICommand* command) override
        {
            if (std::find(m_Commands.begin(), m_Commands.end(), command) == m_Commands.end())
                m_Commands.push_back(command);
        }
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override
        {
            m_Commands.erase(std::remove(m_Commands.begin(), m_Commands.end(), command), m_Commands.end());
            if (deleteCommand)
                delete command;
        }
        void Tick()
        {
            for (Pellam::Core::ICommand* command : m_Commands)
                command->Execute();
        }

    private:
        std::vector<Pellam::Core::ICommand*> m_Commands;
    };

    class CParams : public Pellam::Containers::IVector<DM::ICaptureParam>
    {
    public:
        explicit CParams(int count) : m_Params(static_cast<std::size_t>(count))
        {
            for (DMO::CCaptureParam& param : m_Params)
                param.GetWritableInfo().SetMax(1.0e9);
        }
        int GetCount() const override { return static_cast<int>(m_Params.size()); }
        const DM::ICaptureParam& GetItem(int index) const override { return m_Params[static_cast<std::size_t>(index)]; }
        DM::ICaptureParam& GetItem(int index) override { return m_Params[static_cast<std::size_t>(index)]; }

        std::vector<DMO::CCaptureParam> m_Params;
    };

    // The writes of one iteration: none, the first source, or every source, to a new value each time.
    void Write(CParams& params, int changed, double value)
    {
        const int count = changed == 0 ? 0 : changed == 1 ? 1 : params.GetCount();
        for (int i = 0; i < count; ++i)
            params.m_Params[static_cast<std::size_t>(i)].SetValue(value);
    }

    void SetCounters(benchmark::State& state, int count)
    {
        state.counters["per_param"] = benchmark::Counter(
            static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void ExposedTick(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const int changed = static_cast<int>(state.range(1));
        const bool poll = state.range(2) != 0;
        CParams params(count);
        Pellam::Audio::Plugin::CGUIConnections record;
        record.inputParams = &params;
        CTickedTimers timers;
        auto model = std::make_unique<Pellam::AppEngine::CSkinModel>(&timers, nullptr, nullptr, nullptr);
        Pellam::Audio::Plugin::ExposePluginObjects(record, *model, nullptr, nullptr, nullptr, nullptr, nullptr, poll);
        double value = 1.0;
        for (auto _ : state)
        {
            Write(params, changed, value);
            value += 1.0;
            timers.Tick();
        }
        SetCounters(state, count);
        model->Clear();
    }

    // The same reads and comparisons without proxies: every source into a cache, a difference counted.
    void CachedLoop(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const int changed = static_cast<int>(state.range(1));
        CParams params(count);
        std::vector<double> cache(static_cast<std::size_t>(count), 0.0);
        double value = 1.0;
        for (auto _ : state)
        {
            Write(params, changed, value);
            value += 1.0;
            int differences = 0;
            for (int i = 0; i < count; ++i)
            {
                const double current = params.GetItem(i).GetValue();
                if (current != cache[static_cast<std::size_t>(i)])
                {
                    cache[static_cast<std::size_t>(i)] = current;
                    ++differences;
                }
            }
            benchmark::DoNotOptimize(differences);
        }
        SetCounters(state, count);
    }

    void Cases(benchmark::internal::Benchmark* benchmark, bool withPoll)
    {
        benchmark->ArgNames({"n", "changed", "poll"});
        for (int count : {16, 128, 1024})
            for (int changed : {0, 1, 2})
                for (int poll : withPoll ? std::vector<int>{0, 1} : std::vector<int>{0})
                    benchmark->Args({count, changed, poll});
    }

    BENCHMARK(ExposedTick)->Apply([](benchmark::internal::Benchmark* b) { Cases(b, true); });
    BENCHMARK(CachedLoop)->Apply([](benchmark::internal::Benchmark* b) { Cases(b, false); });
} // namespace EngineExposureBenchmark
