// Filling a skin model: AddParam of 10,000 parameters (each with its derived objects: description, range, unit
// and name values, capture state and actions, change events) and then Clear, beside the baseline that exposes
// the same 10,000 parameters into a bare objects dictionary and clears it. The counter "per_object" is the time
// per parameter; the ratio of the two is what the derived objects cost.

#include "Pellam/AppEngine/CAppObjectsDictionary.h"
#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/Runtime/CDynamicObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace SkinModelBenchmark
{
    namespace DMO = Pellam::DataModel::Objects;

    struct CFill
    {
        explicit CFill(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                m_Ids.push_back("param" + std::to_string(i));
                auto param = std::make_unique<DMO::CCaptureParam>();
                auto& info = param->GetWritableInfo();
                info.SetName(("Param " + std::to_string(i)).c_str());
                info.SetMax(10.0);
                info.SetUnit("dB");
                m_Params.push_back(std::move(param));
            }
        }
        std::vector<std::string> m_Ids;
        std::vector<std::unique_ptr<DMO::CCaptureParam>> m_Params;
    };

    void SetPerObject(benchmark::State& state, int count)
    {
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_SkinModelAddParamAndClear(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const CFill fill(count);
        Pellam::AppEngine::CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        for (auto _ : state)
        {
            for (int i = 0; i < count; ++i)
                benchmark::DoNotOptimize(model.AddParam(fill.m_Ids[i].c_str(), fill.m_Params[i].get(), nullptr, 0));
            model.Clear();
        }
        SetPerObject(state, count);
    }
    BENCHMARK(BM_SkinModelAddParamAndClear)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // The same parameters exposed under the same identifiers, without derived objects.
    void BM_ObjectsDictionaryExposeBaseline(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const CFill fill(count);
        const Pellam::DataModel::CExposureContext context;
        Pellam::AppEngine::CAppObjectsDictionary objects;
        for (auto _ : state)
        {
            for (int i = 0; i < count; ++i)
                benchmark::DoNotOptimize(objects.AddObject(
                    fill.m_Ids[i].c_str(),
                    Pellam::DataModel::ExposeCaptureObject(context, fill.m_Params[i].get(), false, 0), 1));
            objects.Clear();
        }
        SetPerObject(state, count);
    }
    BENCHMARK(BM_ObjectsDictionaryExposeBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace SkinModelBenchmark

// Measured on the development machine (RelWithDebInfo, cores 2-7, shared with other work, so the figures moved
// by up to half between runs): 10,000 parameters, skin model 100 to 117 us per parameter (1.0 to 1.2 s per
// fill and clear), baseline 5.6 to 9.5 us per parameter; ratio 10 to 20. At 1,000 parameters: 55 to 83 us
// against 2.3 us. Each parameter brings 16 derived entries, most of them a value wrapper with a copied
// description and a dynamic object of its own; the profile is dominated by the allocator.
