// Building a skin model from MODEL text: ParseModelString of 10,000 PARAM elements (range, unit, value format,
// persistent) into a fresh model, beside the baseline that makes the same 10,000 parameters by code (description,
// numeric converter with the same format, AddParam, marked persistent and watched). Both end with Clear. The
// counter "per_object" is the time per parameter; the ratio of the two is what reading the text costs, including
// the ".enum_values" and ".value_format" sub-objects that the element publishes when nothing filters them out.

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ModelBuildBenchmark
{
    namespace AE = Pellam::AppEngine;
    namespace DMO = Pellam::DataModel::Objects;

    constexpr int kCount = 10000;

    std::string MakeDocument(int count)
    {
        std::string text = "<MODEL>";
        for (int i = 0; i < count; ++i)
            text += "<PARAM id='param" + std::to_string(i) +
                    "' min='-24' max='24' default='-6' unit='dB' value_format='.2' persistent='true'/>";
        text += "</MODEL>";
        return text;
    }

    void SetPerObject(benchmark::State& state, int count)
    {
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_ModelBuildParseModelString(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const std::string document = MakeDocument(count);
        AE::CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        AE::CSkinParser parser(nullptr);
        AE::CSkinModelFactory factory(nullptr, &parser, &model, nullptr);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(factory.ParseModelString(document.c_str(), false));
            model.Clear();
        }
        SetPerObject(state, count);
    }
    BENCHMARK(BM_ModelBuildParseModelString)->Arg(kCount)->Unit(benchmark::kMillisecond);

    void BM_ModelBuildAddParamByCode(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back("param" + std::to_string(i));
        AE::CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        for (auto _ : state)
        {
            model.GetExposure().Expose("*");
            for (int i = 0; i < count; ++i)
            {
                auto* param = new DMO::CCaptureParam();
                auto& info = param->GetWritableInfo();
                info.SetMax(24.0);
                info.SetMin(-24.0);
                info.SetDefault(-6.0);
                info.SetUnit("dB");
                auto* converter = new DMO::CParamValueToText("%.1f", false, "{value}");
                converter->SetValueFormat(".2");
                info.SetValueToText(converter, true);
                param->SetValue(-6.0);
                model.AddParam(ids[i].c_str(), param, &model.GetExposure(), 1);
                model.AddWatchedObject(ids[i].c_str(), nullptr, true);
            }
            model.SetEnabled(true);
            model.Clear();
        }
        SetPerObject(state, count);
    }
    BENCHMARK(BM_ModelBuildAddParamByCode)->Arg(kCount)->Unit(benchmark::kMillisecond);
} // namespace ModelBuildBenchmark
