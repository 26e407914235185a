// A composition of three library functions evaluated sample by sample over a block, beside the same expression
// written inline, so the pair reads as the cost of the function objects' indirection.

#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace FunctionCompositionBenchmark
{
    namespace FL = Pellam::Math::FunctionsLibrary;
    using Pellam::Math::CFunctionsComposition;
    using Pellam::Math::TFunction;

    constexpr int BlockSize = 512;

    // A ramp over 0..1, the range of normalised parameter curves.
    std::vector<double> Inputs()
    {
        std::vector<double> inputs(BlockSize);
        for (int i = 0; i < BlockSize; ++i)
            inputs[static_cast<std::size_t>(i)] = static_cast<double>(i) / (BlockSize - 1);
        return inputs;
    }

    void BM_EvaluateBlock_CFunctionsComposition(benchmark::State& state)
    {
        CFunctionsComposition composition(3, true);
        composition.SetFunction(0, TFunction<&FL::Sin>::GetStaticInstance().Clone());
        composition.SetFunction(1, TFunction<&FL::Square>::GetStaticInstance().Clone());
        composition.SetFunction(2, TFunction<&FL::Exp>::GetStaticInstance().Clone());
        // Evaluated through the interface, as curve holders do.
        const Pellam::Math::IFunction& function = composition;
        const std::vector<double> inputs = Inputs();
        std::vector<double> outputs(BlockSize);
        for (auto _ : state)
        {
            for (int i = 0; i < BlockSize; ++i)
                outputs[static_cast<std::size_t>(i)] = function.Evaluate(inputs[static_cast<std::size_t>(i)]);
            benchmark::DoNotOptimize(outputs.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * BlockSize);
    }
    BENCHMARK(BM_EvaluateBlock_CFunctionsComposition);

    void BM_EvaluateBlock_Inline(benchmark::State& state)
    {
        const std::vector<double> inputs = Inputs();
        std::vector<double> outputs(BlockSize);
        for (auto _ : state)
        {
            for (int i = 0; i < BlockSize; ++i)
                outputs[static_cast<std::size_t>(i)] =
                    FL::Exp(FL::Square(FL::Sin(inputs[static_cast<std::size_t>(i)])));
            benchmark::DoNotOptimize(outputs.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * BlockSize);
    }
    BENCHMARK(BM_EvaluateBlock_Inline);
} // namespace FunctionCompositionBenchmark
