#include "RTASPluginTestSupport.h"

#include "Pellam/Core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace IdleTest
{
    using RTASPluginTestSupport::CHostInstance;
    using RTASPluginTestSupport::MakeSetup;

    // Polls until the condition holds; false after the time limit, which only a hung or broken test reaches.
    bool WaitUntil(const std::function<bool()>& condition, double seconds = 10.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        std::atomic<int> m_Count{0};
    };

    class Idle : public RTASPluginTestSupport::CRecipeTest
    {};

    // Without blocks the plug-in core's housekeeping stops waking its thread; a block wakes it at once, and what
    // the block brings (here samples that are not finite) still reaches the message log; a request (a state
    // loaded) wakes it too.
    TEST_F(Idle, TheHousekeepingRestsWithoutBlocksAndWakesForABlockOrARequest)
    {
        CHostInstance host(MakeSetup(2, 2));
        ASSERT_EQ(host.Prepare(), RTAS_OK);
        Pellam::Audio::Plugin::CAudioPluginInternals& internals = host.Process().GetPluginCore();
        CCounter logged;
        internals.GetMessageLoggedEvent().AddListener(logged);
        host.SizeBuffers(64, 0.25f);
        for (int block = 0; block < 3; ++block)
            ASSERT_EQ(host.Render(64), RTAS_OK);
        EXPECT_FALSE(internals.IsHousekeepingResting());

        auto restsQuietly = [&] {
            EXPECT_TRUE(WaitUntil([&] { return internals.IsHousekeepingResting(); }));
            const std::uint64_t wakes = internals.GetMessageLoopWakeCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // Eight wake-ups if the 50 ms ticks ran on; one is left for a stray signal.
            EXPECT_LE(internals.GetMessageLoopWakeCount() - wakes, 1u);
        };
        restsQuietly();

        host.m_Inputs[0][10] = std::numeric_limits<float>::quiet_NaN();
        ASSERT_EQ(host.Render(64), RTAS_OK);
        EXPECT_FALSE(internals.IsHousekeepingResting());
        EXPECT_TRUE(WaitUntil([&] { return logged.m_Count.load() == 1; }));
        EXPECT_EQ(internals.GetMessages().size(), 1u);
        host.m_Inputs[0][10] = 0.25f;

        restsQuietly();
        const std::uint64_t wakes = internals.GetMessageLoopWakeCount();
        ASSERT_EQ(host.LoadState(host.SaveState()), RTAS_OK);
        EXPECT_FALSE(internals.IsHousekeepingResting());
        // The ticks run again: several wake-ups within a second.
        EXPECT_TRUE(WaitUntil([&] { return internals.GetMessageLoopWakeCount() >= wakes + 3; }, 2.0));
        restsQuietly();

        internals.GetMessageLoggedEvent().RemoveListener(logged);
    }
} // namespace IdleTest
