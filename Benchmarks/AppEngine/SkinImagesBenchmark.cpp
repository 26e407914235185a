// Loading 1,000 pictures of a film strip (16 x 512 pixels, 32 frames of a knob) into a skin widget without a view:
// all on one file, whose bitmap the resources manager decodes once and shares, beside each on a copy of its own,
// each decoded apart. The ratio of the two is the worth of the shared cache; "time_per_image" is in seconds.

#include "Pellam/SkinUI/CGUISkinWidget.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace SkinImagesBenchmark
{
    namespace AE = Pellam::AppEngine;

    constexpr int kImages = 1000;

    // A folder with the strip and its copies, and the two skins; removed when the program ends.
    class CFixture
    {
    public:
        CFixture()
        {
            char name[] = "/tmp/skinimagesbenchXXXXXX";
            if (mkdtemp(name) == nullptr)
                return;
            m_Folder = name;
            cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 512);
            cairo_t* cr = cairo_create(strip);
            for (int frame = 0; frame < 32; ++frame)
            {
                cairo_set_source_rgba(cr, frame / 32.0, 0.4, 1.0 - frame / 32.0, 1.0);
                cairo_arc(cr, 8, frame * 16 + 8, 7, 0, 6.283185307);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
            const std::string first = m_Folder + "/strip.png";
            cairo_surface_write_to_png(strip, first.c_str());
            cairo_surface_destroy(strip);
            std::string shared;
            std::string distinct;
            for (int i = 0; i < kImages; ++i)
            {
                const std::string copy = "strip" + std::to_string(i) + ".png";
                std::filesystem::copy_file(first, m_Folder + "/" + copy);
                shared += R"(<IMAGE image="strip.png"/>)";
                distinct += R"(<IMAGE image=")" + copy + R"("/>)";
            }
            std::ofstream(m_Folder + "/shared.xml") << "<SKIN><COLUMN>" << shared << "</COLUMN></SKIN>";
            std::ofstream(m_Folder + "/distinct.xml") << "<SKIN><COLUMN>" << distinct << "</COLUMN></SKIN>";
        }
        ~CFixture()
        {
            if (!m_Folder.empty())
                std::filesystem::remove_all(m_Folder);
        }
        CFixture(const CFixture&) = delete;
        CFixture& operator=(const CFixture&) = delete;

        std::string m_Folder;
    };

    const CFixture& Fixture()
    {
        static const CFixture s_Fixture;
        return s_Fixture;
    }

    void Load(benchmark::State& state, const char* skinName)
    {
        if (Fixture().m_Folder.empty())
        {
            state.SkipWithError("no folder for the pictures");
            return;
        }
        const std::string path = Fixture().m_Folder + "/" + skinName;
        AE::CGUISkinWidget widget(0);
        widget.SetLoadingReportEnabled(false);
        for (auto _ : state)
        {
            if (!widget.Load(path.c_str(), 1.0))
                state.SkipWithError("the skin did not load");
            state.PauseTiming();
            widget.Unload();
            state.ResumeTiming();
        }
        state.counters["time_per_image"] =
            benchmark::Counter(kImages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void OneSharedFilmStrip(benchmark::State& state)
    {
        Load(state, "shared.xml");
    }
    BENCHMARK(OneSharedFilmStrip)->Unit(benchmark::kMillisecond);

    void DistinctCopiesOfTheStrip(benchmark::State& state)
    {
        Load(state, "distinct.xml");
    }
    BENCHMARK(DistinctCopiesOfTheStrip)->Unit(benchmark::kMillisecond);
} // namespace SkinImagesBenchmark
