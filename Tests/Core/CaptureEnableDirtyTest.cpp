#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/CEnable.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CaptureEnableDirtyTest
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::CCapture;
    using Pellam::Core::CDirty;
    using Pellam::Core::CEnable;
    using Pellam::Core::ICapture;
    using Pellam::Core::ICommand;
    using Pellam::Core::IEnable;
    using Pellam::Core::ILock;

    class CCounter : public ICommand
    {
    public:
        void Execute() override { ++m_Calls; }
        int m_Calls = 0;
    };

    TEST(Capture, EachStateChangeNotifiesOnceAndRepeatsNotifyNothing)
    {
        CCapture capture;
        ICapture& target = capture;
        CCounter captured;
        CCounter released;
        target.GetCaptureEvent().AddListener(captured);
        target.GetReleaseEvent().AddListener(released);

        // Each step: the call, then the expected state and counts.
        struct Step
        {
            bool m_Capture;
            bool m_Captured;
            int m_CaptureCalls;
            int m_ReleaseCalls;
        };
        const Step steps[] = {
            {false, false, 0, 0}, // Release before any Capture
            {true, true, 1, 0},   // Capture
            {true, true, 1, 0},   // Capture twice
            {false, false, 1, 1}, // Release
            {false, false, 1, 1}, // Release twice
            {true, true, 2, 1},   // Capture again
        };
        int index = 0;
        for (const Step& step : steps)
        {
            if (step.m_Capture)
                target.Capture();
            else
                target.Release();
            EXPECT_EQ(target.IsCaptured(), step.m_Captured) << "step " << index;
            EXPECT_EQ(captured.m_Calls, step.m_CaptureCalls) << "step " << index;
            EXPECT_EQ(released.m_Calls, step.m_ReleaseCalls) << "step " << index;
            ++index;
        }
        EXPECT_NE(&target.GetCaptureEvent(), &target.GetReleaseEvent());
    }

    TEST(Enable, StartsEnabledAndNotifiesOnlyChanges)
    {
        CEnable enable;
        IEnable& target = enable;
        CCounter changed;
        target.GetEnabledChangedEvent().AddListener(changed);

        EXPECT_TRUE(target.IsEnabled());
        target.SetEnabled(true);
        EXPECT_EQ(changed.m_Calls, 0);
        target.SetEnabled(false);
        EXPECT_FALSE(target.IsEnabled());
        EXPECT_EQ(changed.m_Calls, 1);
        target.SetEnabled(false);
        EXPECT_EQ(changed.m_Calls, 1);
        target.SetEnabled(true);
        EXPECT_TRUE(target.IsEnabled());
        EXPECT_EQ(changed.m_Calls, 2);
    }

    TEST(Dirty, FlagsWorkInAVectorOfOutputs)
    {
        std::vector<CDirty> outputs(3);
        for (const CDirty& output : outputs)
            EXPECT_FALSE(output.IsDirty());
        outputs[1].SetDirty();
        outputs[1].SetDirty();
        EXPECT_FALSE(outputs[0].IsDirty());
        EXPECT_TRUE(outputs[1].IsDirty());
        outputs[1].SetClean();
        EXPECT_FALSE(outputs[1].IsDirty());
    }

    class CRecordingLock : public ILock
    {
    public:
        void Lock() override { m_Log += "L"; }
        void Unlock() override { m_Log += "U"; }
        std::string m_Log;
    };

    TEST(AutoLock, HoldsTheLockForItsScope)
    {
        CRecordingLock lock;
        {
            CAutoLock outer(lock);
            EXPECT_EQ(lock.m_Log, "L");
            {
                CAutoLock inner(lock);
            }
            EXPECT_EQ(lock.m_Log, "LLU");
        }
        EXPECT_EQ(lock.m_Log, "LLUU");
    }
} // namespace CaptureEnableDirtyTest
