// Loading a generated skin of 2,000 custom widgets in 100 rows, 500 of them publishing their width, into a skin
// widget without a view (both passes, the layout cells and the objects), beside parsing the same text into empty
// handlers. The counter "time_per_widget" is the time per widget in seconds; the ratio of the two is what to watch.
// Then a collection of a row growing from 0 to 100 items in one count change (the row laid out once, after the last
// item) beside the same growth one item per count change (the row laid out after every item, as it would be if the
// items were built without BeginUpdate); "time_per_item" is the time per item, the ratio of the two what to watch.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/CustomWidgets/ICustomWidget.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"

#include <benchmark/benchmark.h>

#include <string>

namespace SkinLoadBenchmark
{
    namespace AE = Pellam::AppEngine;

    // A widget that paints nothing and connects to nothing.
    class CPlainWidget : public AE::ICustomWidget, public AE::ICustomWidgetView
    {
    public:
        Pellam::Core::IMessageLog* SetMessageLog(Pellam::Core::IMessageLog* log) override { return log; }
        bool Connect(const AE::IAppGuiConnect&) override { return true; }
        void Disconnect() override {}
        AE::ICustomWidgetView* GetView() override { return this; }
        AE::ICustomWidgetKeyboard* GetKeyboardHandler() override { return nullptr; }
        AE::ICustomWidgetMouse* GetMouseHandler() override { return nullptr; }
        int GetWidth() const override { return -1; }
        int GetHeight() const override { return -1; }
        void SetWidth(int) override {}
        void SetHeight(int) override {}
        void Draw(Pellam::Platform::CoreGraphics::CGContextRef) override {}
        bool IsTransparent() const override { return true; }
        bool HitTest(int, int) const override { return false; }
    };

    class CPlainFactory : public AE::ICustomWidgetFactory
    {
    public:
        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes&) const override
        {
            return new CPlainWidget();
        }
    };

    constexpr int kWidgets = 2000;

    const std::string& GeneratedSkin()
    {
        static const std::string s_Text = [] {
            std::string ids;
            std::string body;
            for (int row = 0; row < kWidgets / 20; ++row)
            {
                body += "<ROW spacing=\"2\">";
                for (int i = 0; i < 20; ++i)
                {
                    const int n = row * 20 + i;
                    body += "<BOX width=\"10\" height=\"10\"";
                    if (n % 4 == 0)
                    {
                        body += " id=\"b" + std::to_string(n) + "\"";
                        ids += (ids.empty() ? "" : ";") + std::string("b") + std::to_string(n) + ".width";
                    }
                    body += "/>";
                }
                body += "</ROW>";
            }
            return "<SKIN><EXPOSED_OBJECTS object_ids=\"" + ids + "\"/><COLUMN>" + body + "</COLUMN></SKIN>";
        }();
        return s_Text;
    }

    void LoadIntoSkinWidget(benchmark::State& state)
    {
        CPlainFactory factory;
        AE::CGUISkinWidget widget(0);
        widget.SetLoadingReportEnabled(false);
        widget.RegisterCustomWidgetFactory("BOX", &factory, false);
        const std::string& skin = GeneratedSkin();
        for (auto _ : state)
        {
            if (!widget.LoadFromString(skin.c_str(), 1.0))
                state.SkipWithError("the skin did not load");
            state.PauseTiming();
            widget.Unload();
            state.ResumeTiming();
        }
        state.counters["time_per_widget"] =
            benchmark::Counter(kWidgets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    BENCHMARK(LoadIntoSkinWidget)->Unit(benchmark::kMillisecond);

    void ParseIntoEmptyHandlers(benchmark::State& state)
    {
        AE::CSkinParser parser(nullptr);
        parser.SetRootElementName("SKIN");
        const std::string& skin = GeneratedSkin();
        for (auto _ : state)
            benchmark::DoNotOptimize(parser.ParseString(skin.c_str()));
        state.counters["time_per_widget"] =
            benchmark::Counter(kWidgets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    BENCHMARK(ParseIntoEmptyHandlers)->Unit(benchmark::kMillisecond);

    constexpr int kItems = 100;

    // A skin whose row holds a collection of items of two widgets each, with its count published.
    void GrowCollection(benchmark::State& state, bool itemByItem)
    {
        CPlainFactory factory;
        AE::CGUISkinWidget widget(0);
        widget.SetLoadingReportEnabled(false);
        widget.RegisterCustomWidgetFactory("BOX", &factory, false);
        const char* const skin = R"(<SKIN><EXPOSED_OBJECTS object_ids="c.count"/><ROW spacing="2">
<COLLECTION id="c" count="0"><BOX width="10" height="10"/><BOX width="4" height="10"/></COLLECTION></ROW></SKIN>)";
        if (!widget.LoadFromString(skin, 1.0))
        {
            state.SkipWithError("the skin did not load");
            return;
        }
        auto* count = widget.GetSkinData().GetSkinModel().GetObjects().GetObject<Pellam::DataModel::ICaptureParam>(
            "c.count", false);
        if (count == nullptr)
        {
            state.SkipWithError("no count");
            return;
        }
        for (auto _ : state)
        {
            if (itemByItem)
                for (int i = 1; i <= kItems; ++i)
                    count->SetValue(i);
            else
                count->SetValue(kItems);
            state.PauseTiming();
            count->SetValue(0);
            state.ResumeTiming();
        }
        state.counters["time_per_item"] =
            benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void CountChangeInOne(benchmark::State& state)
    {
        GrowCollection(state, false);
    }
    BENCHMARK(CountChangeInOne)->Unit(benchmark::kMillisecond);

    void CountChangeItemByItem(benchmark::State& state)
    {
        GrowCollection(state, true);
    }
    BENCHMARK(CountChangeItemByItem)->Unit(benchmark::kMillisecond);
} // namespace SkinLoadBenchmark
