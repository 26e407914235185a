// The convolver and the audio player under threads: the audio thread runs blocks, hands over new files and
// parameter values every few blocks (so that the worker republishes all the time) and re-initialises the module now
// and then, while a third thread refreshes and reads the output curves; each module dies while its worker may still
// be busy. Meant for the ThreadSanitizer and AddressSanitizer builds, where a race or a use after free fails the run.

#include "Audio/DSP/Filters/AudioPropertyTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CAudioPlayer.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace AudioPropertyModulesStressTest
{
    namespace DSP = Pellam::Audio::DSP;
    using AudioPropertyTestSupport::CChannels;
    using AudioPropertyTestSupport::CItem;
    using AudioPropertyTestSupport::MakeAudioItem;
    using AudioPropertyTestSupport::MakeEmptyItem;
    using AudioPropertyTestSupport::SetAudioProperty;
    using AudioPropertyTestSupport::SetParams;
    using ModuleTest::CSignal;
    using ModuleTest::CSignals;

    constexpr int kLives = 3;
    constexpr int kBlocks = 1200;

    CSignal DecayingNoise(int length, unsigned seed)
    {
        CSignal signal = ModuleTest::Noise(length, seed, 0.05f);
        for (int i = 0; i < length; ++i)
            signal[i] *= static_cast<float>(std::exp(-5.0 * i / length));
        return signal;
    }

    // Items shared by every life of a run, released at its end.
    struct CItems
    {
        ~CItems()
        {
            for (CItem* item : items)
                item->Release();
        }

        std::vector<CItem*> items;
    };

    // One run: for each life a new module, blocks of random sizes with changes between them, a refresher thread,
    // destruction at the end. change(module, block, generator) hands over whatever the module takes.
    void Stress(const std::function<std::unique_ptr<DSP::IFilter>()>& make,
                const std::function<void(DSP::IFilter&, int, std::mt19937&)>& change)
    {
        for (int life = 0; life < kLives; ++life)
        {
            std::unique_ptr<DSP::IFilter> module = make();
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(48000.0, 256);
            std::atomic<bool> stop{false};
            std::atomic<int> refreshes{0};
            std::thread refresher([&] {
                double sink = 0.0;
                while (!stop.load())
                {
                    module->UpdateOutputObjects();
                    const auto& curves = module->GetOutputCurves();
                    for (int i = 0; i < curves.GetCount(); ++i)
                        for (const double x : {0.0, 0.3, 500.0, 20000.0})
                            sink += curves.GetValue(i).Evaluate(x);
                    sink += module->GetTailSize();
                    refreshes.fetch_add(1);
                }
                EXPECT_FALSE(std::isnan(sink));
            });

            // The refresher runs before the first block and after the last, so that it overlaps all of them.
            EXPECT_TRUE(AudioPropertyTestSupport::WaitUntil([&] { return refreshes.load() > 0; }));
            std::mt19937 generator(static_cast<unsigned>(100 + life));
            std::uniform_int_distribution<int> sizes(1, 256);
            for (int block = 0; block < kBlocks; ++block)
            {
                const int size = sizes(generator);
                harness.SetBlockSizes({size});
                harness.Process({ModuleTest::Noise(size, static_cast<unsigned>(block)),
                                 ModuleTest::Noise(size, static_cast<unsigned>(block + 7))});
                change(*module, block, generator);
                // Re-initialised mid-run, with another rate or block size now and then.
                if (block % 400 == 399)
                    harness.Init(block % 800 == 399 ? 44100.0 : 48000.0, block % 800 == 399 ? 128 : 256);
            }
            const int refreshed = refreshes.load();
            EXPECT_TRUE(AudioPropertyTestSupport::WaitUntil([&] { return refreshes.load() > refreshed + 1; }));
            stop.store(true);
            refresher.join();
            // Dies with its worker possibly still preparing the last change.
            SetParams(*module, {{0, 1.0}});
            module.reset();
        }
    }

    TEST(AudioPropertyModulesStressTest, ConvolverSurvivesRepublishingRefreshesReinitialisationAndDestruction)
    {
        CItems items;
        items.items = {MakeAudioItem({DecayingNoise(20000, 1u), DecayingNoise(20000, 2u)}, 48000.0),
                       MakeAudioItem({DecayingNoise(6000, 3u)}, 44100.0), MakeEmptyItem()};
        Stress([] { return std::make_unique<DSP::Filters::CConvolver>(2); },
               [&](DSP::IFilter& module, int block, std::mt19937& generator) {
                   if (block % 5 == 0)
                       SetAudioProperty(module, items.items[static_cast<std::size_t>(block / 5) % items.items.size()]);
                   if (block % 3 == 1)
                       SetParams(module, {{DSP::Filters::CConvolver::kGain,
                                           std::uniform_real_distribution<double>(-6.0, 6.0)(generator)},
                                          {DSP::Filters::CConvolver::kFadeIn, block % 2 == 0 ? 10.0 : 0.0}});
               });
    }

    TEST(AudioPropertyModulesStressTest, AudioPlayerSurvivesNewFilesRefreshesReinitialisationAndDestruction)
    {
        CItems items;
        items.items = {MakeAudioItem({DecayingNoise(3000, 4u), DecayingNoise(3000, 5u)}, 48000.0),
                       MakeAudioItem({DecayingNoise(2000, 6u)}, 44100.0), MakeEmptyItem()};
        Stress([] { return std::make_unique<DSP::Filters::CAudioPlayer>(2); },
               [&](DSP::IFilter& module, int block, std::mt19937& generator) {
                   if (block % 4 == 0)
                       SetAudioProperty(module, items.items[static_cast<std::size_t>(block / 4) % items.items.size()]);
                   if (block % 3 == 1)
                       SetParams(module, {{DSP::Filters::CAudioPlayer::kTrim,
                                           std::uniform_real_distribution<double>(-6.0, 6.0)(generator)}});
               });
    }
} // namespace AudioPropertyModulesStressTest
