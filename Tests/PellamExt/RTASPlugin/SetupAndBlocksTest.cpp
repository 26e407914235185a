#include "RTASPluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

// Set-ups from the host's main thread and blocks on its audio thread: a set-up that fails leaves nothing held, and
// none overlaps a block (the ThreadSanitizer build runs these too).
namespace SetupAndBlocksTest
{
    using RTASPluginTestSupport::CHostInstance;
    using RTASPluginTestSupport::MakeSetup;
    using RTASPluginTestSupport::Table;

    constexpr int kBlock = 64;

    class SetupAndBlocks : public RTASPluginTestSupport::CRecipeTest
    {
    protected:
        void TearDown() override
        {
            RTASTestProduct::InitFailures() = 0;
            CRecipeTest::TearDown();
        }

        // Runs work on a thread of its own; a lock left held would make it wait for ever, which ends the program
        // with a message rather than hang it.
        template <class F> void RunElsewhere(const char* what, F&& work)
        {
            auto done = std::async(std::launch::async, std::forward<F>(work));
            if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            {
                ADD_FAILURE() << what << " still waits after a minute: a lock was left held";
                std::_Exit(1);
            }
            done.get();
        }
    };

    TEST_F(SetupAndBlocks, ASetUpWhoseInitThrowsLeavesTheNextBlockAndSetUpFree)
    {
        CHostInstance host(MakeSetup(2, 2, kBlock));
        ASSERT_EQ(host.Prepare(), RTAS_OK);
        host.SizeBuffers(kBlock, 0.5f);
        ASSERT_EQ(host.Render(kBlock), RTAS_OK);
        const int initsBefore = host.Filter().m_InitCount;

        // The failing set-up on a thread of its own, as a host's main thread: the exception stops at the table.
        RTASTestProduct::InitFailures() = 1;
        RunElsewhere("the failing set-up",
                     [&] { EXPECT_EQ(Table().SetSampleRate(host.Get(), 44100), RTAS_INTERNAL_ERROR); });
        EXPECT_EQ(RTASTestProduct::InitFailures(), 0);
        EXPECT_EQ(host.Filter().m_InitCount, initsBefore);

        // The next block and the next set-up, from other threads than the one that failed.
        const int blocksBefore = host.Filter().m_NormalBlocks;
        RunElsewhere("the next block", [&] { EXPECT_EQ(host.Render(kBlock), RTAS_OK); });
        EXPECT_EQ(host.Filter().m_NormalBlocks, blocksBefore + 1);
        RunElsewhere("the next set-up", [&] { EXPECT_EQ(Table().SetSampleRate(host.Get(), 48000), RTAS_OK); });
        EXPECT_EQ(host.Filter().m_InitCount, initsBefore + 1);
        EXPECT_EQ(host.Filter().m_InitRate, 48000.0);
    }

    // A host that sets the rate while its audio thread renders: each set-up waits for the block in flight, and a
    // block that comes during a set-up writes silence; a block never sees a half set-up core. The core's idle
    // watchdog runs on its own thread meanwhile (every 50 ms) and leaves the blocks alone: the adapter gives it
    // nothing to do.
    TEST_F(SetupAndBlocks, SetUpsAndBlocksOfOneInstanceNeverOverlap)
    {
        CHostInstance host(MakeSetup(2, 2, kBlock));
        ASSERT_EQ(host.Prepare(), RTAS_OK);
        host.SizeBuffers(kBlock, 0.5f);

        constexpr int kSetUps = 200;
        std::atomic<bool> setUpsDone{false};
        int blocks = 0;
        int silentBlocks = 0;
        std::thread audio([&] {
            // Long enough for the watchdog to come round several times.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (!setUpsDone.load() || blocks < 100 || std::chrono::steady_clock::now() < until)
            {
                const int rendered = host.Render(kBlock);
                EXPECT_EQ(rendered, RTAS_OK);
                if (rendered != RTAS_OK)
                    break;
                ++blocks;
                // Gain 1 passes the input; a block that met a set-up is silent.
                if (host.m_Outputs[0][0] == 0.0f)
                    ++silentBlocks;
                else
                    EXPECT_EQ(host.m_Outputs[0][0], 0.5f);
            }
        });
        for (int i = 0; i < kSetUps; ++i)
            ASSERT_EQ(Table().SetSampleRate(host.Get(), i % 2 == 0 ? 44100 : 48000), RTAS_OK);
        setUpsDone.store(true);
        audio.join();

        // Every block that was not silent ran through the core; once the set-ups are over, every block does.
        EXPECT_EQ(host.Filter().m_InitRate, 48000.0);
        EXPECT_EQ(host.Filter().m_NormalBlocks, blocks - silentBlocks);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(host.Render(kBlock), RTAS_OK);
            EXPECT_EQ(host.m_Outputs[0][0], 0.5f);
        }
    }

    // A host restores a project's state on its main thread while its audio thread may already run the first blocks:
    // the core applies a loaded state before the first block (its values and the latency they give) only while no
    // block holds the processing lock, so the blocks hold it.
    TEST_F(SetupAndBlocks, AStateLoadedWhileTheFirstBlocksRunMeetsNoBlock)
    {
        CHostInstance host(MakeSetup(2, 2, kBlock));
        ASSERT_EQ(host.Prepare(), RTAS_OK);
        host.SizeBuffers(kBlock, 0.5f);
        const std::vector<unsigned char> state = host.SaveState();
        for (int round = 0; round < 20; ++round)
        {
            // A new rate sets the core up again: the next block is its first.
            ASSERT_EQ(Table().SetSampleRate(host.Get(), round % 2 == 0 ? 44100 : 48000), RTAS_OK);
            std::atomic<bool> loaded{false};
            std::thread audio([&] {
                for (int block = 0; block < 4 || !loaded.load(); ++block)
                    EXPECT_EQ(host.Render(kBlock), RTAS_OK);
            });
            EXPECT_EQ(host.LoadState(state), RTAS_OK);
            loaded.store(true);
            audio.join();
        }
        EXPECT_EQ(host.m_Outputs[0][0], 0.5f);
    }
} // namespace SetupAndBlocksTest
