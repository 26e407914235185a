// Reading wide documents by name: a model state of n parameters and a memory data object of n values, read from
// parsed XML documents of 1K, 10K and 100K items. The counter "per_item" is the time per item; it must stay about
// the same from 1K to 100K items. Beside each case a baseline does the same work without looking anything up by
// name: the model state's parameters walked in document order, the memory object read from a memory stream.

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace WideDocumentBenchmark
{
    using Pellam::AppEngine::CModelState;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;

    class CDocument : public CXmlDataObject
    {
    public:
        explicit CDocument(int layout) : CXmlDataObject("Root", layout) {}
        tinyxml2::XMLElement* Root() const { return GetElement(); }
    };

    // The document as it would be read from a file: written, printed and parsed again.
    std::unique_ptr<CDocument> Reparsed(const CDocument& written, int layout)
    {
        char* text = nullptr;
        written.SaveToString(text);
        const std::unique_ptr<char[]> owned(text);
        auto parsed = std::make_unique<CDocument>(layout);
        parsed->LoadFromString(owned.get(), -1);
        return parsed;
    }

    std::unique_ptr<CDocument> ModelStateDocument(int count)
    {
        CModelState state;
        for (int i = 0; i < count; ++i)
            state.m_params.emplace_back(("param" + std::to_string(i)).c_str(), i * 0.001);
        state.SortByName();
        CDocument written(0);
        state.SerializeTo(written);
        return Reparsed(written, 0);
    }

    void SetPerItem(benchmark::State& state, int count)
    {
        state.SetItemsProcessed(state.iterations() * count);
        state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_ModelStateRead(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const std::unique_ptr<CDocument> document = ModelStateDocument(count);
        for (auto _ : state)
        {
            CModelState read;
            benchmark::DoNotOptimize(read.DeSerializeFrom(*document));
            benchmark::DoNotOptimize(read.m_params.size());
        }
        SetPerItem(state, count);
    }
    BENCHMARK(BM_ModelStateRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

    // The same parameters into the same list, walking the "params" element in document order.
    void BM_ModelStateWalkBaseline(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const std::unique_ptr<CDocument> document = ModelStateDocument(count);
        for (auto _ : state)
        {
            std::list<CModelState::CParamElement> params;
            const tinyxml2::XMLElement* list = document->Root()->FirstChildElement("params");
            for (const tinyxml2::XMLElement* item = list->FirstChildElement(); item != nullptr;
                 item = item->NextSiblingElement())
                params.emplace_back(item->Attribute("name"), item->DoubleAttribute("value"));
            benchmark::DoNotOptimize(params.size());
        }
        SetPerItem(state, count);
    }
    BENCHMARK(BM_ModelStateWalkBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

    CMemDataObject MemObject(int count)
    {
        CMemDataObject object;
        for (int i = 0; i < count; ++i)
            object.WriteDouble(("value" + std::to_string(i)).c_str(), i * 0.5);
        return object;
    }

    // Layout 0 keeps the list of names as attributes of one element, which the XML library writes and parses in
    // time quadratic in their count: 100K is not measured there.
    void BM_MemDataObjectRead(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        const int layout = static_cast<int>(state.range(1));
        CDocument written(layout);
        MemObject(count).SerializeTo(written);
        const std::unique_ptr<CDocument> document = Reparsed(written, layout);
        for (auto _ : state)
        {
            CMemDataObject read;
            benchmark::DoNotOptimize(read.DeSerializeFrom(*document));
        }
        SetPerItem(state, count);
    }
    BENCHMARK(BM_MemDataObjectRead)
        ->Args({1000, 0})
        ->Args({10000, 0})
        ->Args({1000, 1})
        ->Args({10000, 1})
        ->Args({100000, 1})
        ->Args({1000, 2})
        ->Args({10000, 2})
        ->Args({100000, 2})
        ->Unit(benchmark::kMillisecond);

    void BM_MemDataObjectFromMemoryBaseline(benchmark::State& state)
    {
        const int count = static_cast<int>(state.range(0));
        CMemDataObject stored;
        MemObject(count).SerializeTo(stored);
        for (auto _ : state)
        {
            CMemDataObject read;
            benchmark::DoNotOptimize(read.DeSerializeFrom(stored));
        }
        SetPerItem(state, count);
    }
    BENCHMARK(BM_MemDataObjectFromMemoryBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    // The XML library checks every new attribute of an element against those before it while parsing. Our writer's
    // widest element is the plug-in state's "inputParams": 69 attributes. The baseline parses as many attributes
    // spread one per element.
    std::string AttributesText(int count, bool oneElement)
    {
        std::string text = "<Root>";
        if (oneElement)
            text += "<e";
        for (int i = 0; i < count; ++i)
        {
            const std::string attribute = " p" + std::to_string(i) + "=\"0.125\"";
            text += oneElement ? attribute : "<e" + attribute + "/>";
        }
        text += oneElement ? "/></Root>" : "</Root>";
        return text;
    }

    void ParseAttributes(benchmark::State& state, bool oneElement)
    {
        const int count = static_cast<int>(state.range(0));
        const std::string text = AttributesText(count, oneElement);
        for (auto _ : state)
        {
            CDocument document(0);
            benchmark::DoNotOptimize(document.LoadFromString(text.c_str(), static_cast<int>(text.size())));
        }
        SetPerItem(state, count);
    }

    void BM_ParseElementWithAttributes(benchmark::State& state)
    {
        ParseAttributes(state, true);
    }
    BENCHMARK(BM_ParseElementWithAttributes)->Arg(69)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

    void BM_ParseAttributesSpreadBaseline(benchmark::State& state)
    {
        ParseAttributes(state, false);
    }
    BENCHMARK(BM_ParseAttributesSpreadBaseline)->Arg(69)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace WideDocumentBenchmark
