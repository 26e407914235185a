// Each case beside std::string doing the same work on the same inputs, so the pairs read as ratios.

#include "Pellam/Core/CCharString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace CCharStringBenchmark
{
    using Pellam::Core::CCharString;

    // Names, paths and messages of the lengths the framework handles, short and long mixed.
    const std::vector<std::string>& Texts()
    {
        static const std::vector<std::string> texts = {
            "Gain",
            "Band 3 Gain",
            "{6B1F2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}",
            "Presets/Factory/Mastering/Wide Stereo Glue.preset",
            "x",
            "Output Level",
            "Skins/Default/Resources/Images/knob_large_strip.png",
            "Band 12 Plug-in Slot 4 Bypass",
        };
        return texts;
    }

    void BM_Set_CCharString(benchmark::State& state)
    {
        const auto& texts = Texts();
        CCharString s;
        std::size_t i = 0;
        for (auto _ : state)
        {
            s.Set(texts[i++ % texts.size()].c_str(), false);
            benchmark::DoNotOptimize(s.GetBuffer());
        }
    }
    BENCHMARK(BM_Set_CCharString);

    void BM_Set_StdString(benchmark::State& state)
    {
        const auto& texts = Texts();
        std::string s;
        std::size_t i = 0;
        for (auto _ : state)
        {
            s = texts[i++ % texts.size()].c_str();
            benchmark::DoNotOptimize(s.data());
        }
    }
    BENCHMARK(BM_Set_StdString);

    constexpr int AppendCount = 1000;

    void BM_Append_CCharString(benchmark::State& state)
    {
        const auto& texts = Texts();
        for (auto _ : state)
        {
            CCharString s;
            for (int i = 0; i < AppendCount; ++i)
                s.Append(texts[static_cast<std::size_t>(i) % texts.size()].c_str(), false);
            benchmark::DoNotOptimize(s.GetBuffer());
        }
        state.SetItemsProcessed(state.iterations() * AppendCount);
    }
    BENCHMARK(BM_Append_CCharString);

    void BM_Append_StdString(benchmark::State& state)
    {
        const auto& texts = Texts();
        for (auto _ : state)
        {
            std::string s;
            for (int i = 0; i < AppendCount; ++i)
                s.append(texts[static_cast<std::size_t>(i) % texts.size()].c_str());
            benchmark::DoNotOptimize(s.data());
        }
        state.SetItemsProcessed(state.iterations() * AppendCount);
    }
    BENCHMARK(BM_Append_StdString);

    // A skin-sized text; the searched patterns sit at its start, middle, end and nowhere.
    std::string Haystack()
    {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "<Knob id=\"band" + std::to_string(i) + ".gain\" x=\"10\" y=\"20\" size=\"large\"/>\n";
        return text;
    }

    const char* const Needles[] = {"<Knob id=\"band0", "band50.gain", "band99.gain\" x", "band100.gain"};

    void BM_Find_CCharString(benchmark::State& state)
    {
        const CCharString text(Haystack().c_str());
        for (auto _ : state)
        {
            for (const char* needle : Needles)
                benchmark::DoNotOptimize(text.Find(needle, 0));
        }
        state.SetItemsProcessed(state.iterations() * 4);
    }
    BENCHMARK(BM_Find_CCharString);

    void BM_Find_StdString(benchmark::State& state)
    {
        const std::string text = Haystack();
        for (auto _ : state)
        {
            for (const char* needle : Needles)
                benchmark::DoNotOptimize(text.find(needle, 0));
        }
        state.SetItemsProcessed(state.iterations() * 4);
    }
    BENCHMARK(BM_Find_StdString);

    // Each round restores the source text, then replaces every "gain" by "level".
    void BM_Replace_CCharString(benchmark::State& state)
    {
        const std::string source = Haystack();
        CCharString text;
        for (auto _ : state)
        {
            text.Set(source.c_str(), false);
            benchmark::DoNotOptimize(text.Replace("gain", "level"));
        }
    }
    BENCHMARK(BM_Replace_CCharString);

    // The usual replace-all over std::string: one pass into a reserved result.
    std::size_t ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
    {
        std::string result;
        result.reserve(text.size() + text.size() / 4);
        std::size_t count = 0;
        std::size_t from = 0;
        for (std::size_t match = text.find(pattern); match != std::string::npos; match = text.find(pattern, from))
        {
            result.append(text, from, match - from);
            result += replacement;
            from = match + pattern.size();
            ++count;
        }
        if (count == 0)
            return 0;
        result.append(text, from, std::string::npos);
        text.swap(result);
        return count;
    }

    void BM_Replace_StdString(benchmark::State& state)
    {
        const std::string source = Haystack();
        const std::string pattern = "gain";
        const std::string replacement = "level";
        std::string text;
        for (auto _ : state)
        {
            text.assign(source.c_str());
            benchmark::DoNotOptimize(ReplaceAll(text, pattern, replacement));
        }
    }
    BENCHMARK(BM_Replace_StdString);
} // namespace CCharStringBenchmark
