/*
 * Drives the Core Foundation run loop, timer and thread calls, and checks which loop, mode and
 * nesting depth each callout runs in. The tests work on the process-wide main loop under a clock
 * they move by hand, so a deadline is reached by advancing the clock and then running a mode, not
 * by sleeping. Timer callouts and performed messages leave their traces in namespace-level
 * records, which tests read after the run. Those records outlive a test, so the fixture resets the
 * timer ones and the message tests empty their own before they start. Work on other threads is
 * joined or awaited before its results are checked.
 */
#include "OSXThreading/RunLoopTestSupport.h"

#include "Platform/AppKit/NSObject.h"
#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/Foundation/NSThread.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CFRunLoopTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace RunLoop = Pellam::Platform::RunLoop;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;

    // What a timer's callout saw.
    struct CFiring
    {
        // The number of RunNested calls active at the callout; 0 means that only the outermost run
        // was going on.
        int m_Depth;
        double m_Time;
    };

    // How deeply runs are nested inside one another right now.
    int s_Depth = 0;
    // Not locked, because the timers that use RecordFiring are added to the main loop only and so
    // fire on the thread that reads this.
    std::vector<CFiring> s_Firings;

    // A plain function with no use for its info pointer, so timers can be created with a null
    // context. Its address also serves to name the test's own module in the module test.
    void RecordFiring(CF::CFRunLoopTimerRef, void*)
    {
        s_Firings.push_back(CFiring{s_Depth, CF::CFAbsoluteTimeGetCurrent()});
    }

    // Hands its caller a reference, under the Create rule, that must be given back with CFRelease.
    CF::CFStringRef ModeName(const char* name)
    {
        return CF::CFStringCreateWithCString(name, CF::kCFStringEncodingUTF8);
    }

    // Every test gets a new fixture, but m_Main refers to the one main loop they all share. A
    // timer or message left on it by one test would therefore reach the next.
    class CFRunLoop : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Depth = 0;
            s_Firings.clear();
            // Runs off what is still queued in the default mode, so that it doesn't run in the
            // middle of the test.
            m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        }

        void TearDown() override
        {
            // Balances the references that ModeName returned to the member initialisers.
            CF::CFRelease(m_ModalPanel);
            CF::CFRelease(m_Tracking);
            CF::CFRelease(m_Other);
        }

        // Runs the current thread's loop once in the mode, nested, counting the depth.
        void RunNested(CF::CFStringRef mode)
        {
            ++s_Depth;
            // Zero seconds gives a pass that takes what is ready without waiting, so a test never
            // blocks here.
            CF::CFRunLoopRunInMode(mode, 0, false);
            --s_Depth;
        }

        // Advance counts in milliseconds while CF time counts in seconds: Advance(250) moves
        // CFAbsoluteTimeGetCurrent by 0.25.
        RunLoop::CVirtualClock m_Clock{1000000000};
        RunLoop::CRunLoop& m_Main = RunLoop::GetMainRunLoop();
        CF::CFStringRef m_ModalPanel = ModeName("NSModalPanelRunLoopMode");
        CF::CFStringRef m_Tracking = ModeName("NSEventTrackingRunLoopMode");
        CF::CFStringRef m_Other = ModeName("NSConnectionReplyMode");
    };

    TEST_F(CFRunLoop, TheCurrentLoopOfTheMainThreadIsTheMainLoopAndTimeIsTheClocks)
    {
        EXPECT_EQ(CF::CFRunLoopGetCurrent(), &m_Main);
        EXPECT_EQ(CF::CFRunLoopGetMain(), &m_Main);
        const double before = CF::CFAbsoluteTimeGetCurrent();
        m_Clock.Advance(250);
        EXPECT_DOUBLE_EQ(CF::CFAbsoluteTimeGetCurrent() - before, 0.25);
    }

    // The nesting goes: RunUntilIdle at depth 0 runs the first task, its modal run is depth 1, the
    // tracking run inside that is depth 2, and the innermost task starts one more tracking run at
    // depth 3. Each inner task is posted before the run that is to pick it up.
    TEST_F(CFRunLoop, ACommonModesTimerFiresInsideNestedModalPanelAndTrackingRuns)
    {
        const double start = CF::CFAbsoluteTimeGetCurrent();
        CF::CFRunLoopTimerRef timer =
            CF::CFRunLoopTimerCreate(CF::kCFAllocatorDefault, start + 0.1, 0.1, 0, 0, &RecordFiring, nullptr);
        CF::CFRunLoopAddTimer(CF::CFRunLoopGetCurrent(), timer, CF::kCFRunLoopCommonModes);
        // Adding to the common modes is enough to place the timer in the tracking mode, though
        // that mode was never named.
        EXPECT_TRUE(CF::CFRunLoopContainsTimer(&m_Main, timer, m_Tracking));

        // Default mode: a call opens a modal panel, in which a call starts tracking the mouse, in which the clock
        // reaches the timer's time.
        ASSERT_TRUE(PellamTest::Post(m_Main, [this] {
            ASSERT_TRUE(PellamTest::Post(
                m_Main,
                [this] {
                    ASSERT_TRUE(PellamTest::Post(
                        m_Main,
                        [this] {
                            // The timer is due 100 ms after start. At 99 ms the tracking run must
                            // leave it alone; one more millisecond makes it due, and the next run
                            // fires it.
                            m_Clock.Advance(99);
                            RunNested(m_Tracking);
                            EXPECT_TRUE(s_Firings.empty());
                            m_Clock.Advance(1);
                            RunNested(m_Tracking);
                        },
                        RunLoop::kEventTrackingMode));
                    RunNested(m_Tracking);
                },
                RunLoop::kModalPanelMode));
            RunNested(m_ModalPanel);
        }));
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        // One firing only: the next is due at start + 0.2 and the clock stands at start + 0.1
        // while the outer runs unwind. The assertion also guards the indexing below.
        ASSERT_EQ(s_Firings.size(), 1u);
        EXPECT_EQ(s_Firings[0].m_Depth, 3);
        EXPECT_NEAR(s_Firings[0].m_Time - start, 0.1, 1e-9);

        // Out of every mode, it fires no more.
        CF::CFRunLoopRemoveTimer(&m_Main, timer, CF::kCFRunLoopCommonModes);
        // Removal takes the timer out of the modes but doesn't invalidate it, so it could be added
        // again.
        EXPECT_TRUE(CF::CFRunLoopTimerIsValid(timer));
        // Five intervals pass, so a timer still in a mode would fire in the run that follows.
        m_Clock.Advance(500);
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        EXPECT_EQ(s_Firings.size(), 1u);
        CF::CFRelease(timer);
    }

    TEST_F(CFRunLoop, ATimerInOneModeWaitsForThatMode)
    {
        // Due at once and with interval 0, which makes it a one-shot timer. Only the mode it sits
        // in can hold it back.
        CF::CFRunLoopTimerRef timer =
            CF::CFRunLoopTimerCreate(nullptr, CF::CFAbsoluteTimeGetCurrent(), 0, 0, 0, &RecordFiring, nullptr);
        CF::CFRunLoopAddTimer(&m_Main, timer, m_ModalPanel);
        // An unknown mode is no mode: nothing is added and nothing runs.
        CF::CFRunLoopAddTimer(&m_Main, timer, m_Other);
        EXPECT_FALSE(CF::CFRunLoopContainsTimer(&m_Main, timer, m_Other));
        EXPECT_EQ(CF::CFRunLoopRunInMode(m_Other, 0, false), CF::kCFRunLoopRunFinished);
        // The common modes are a name for a set of modes, usable for adding but not for running,
        // so this ends like an unknown mode.
        EXPECT_EQ(CF::CFRunLoopRunInMode(CF::kCFRunLoopCommonModes, 0, false), CF::kCFRunLoopRunFinished);
        // The default mode can be run, so its zero-second limit ends the run instead. The timer is
        // already due but isn't in this mode.
        EXPECT_EQ(CF::CFRunLoopRunInMode(CF::kCFRunLoopDefaultMode, 0, false), CF::kCFRunLoopRunTimedOut);
        EXPECT_TRUE(s_Firings.empty());
        // A timer's callout counts as a handled source here, so with the last argument true the
        // run returns after it and doesn't use up its ten seconds.
        EXPECT_EQ(CF::CFRunLoopRunInMode(m_ModalPanel, 10, true), CF::kCFRunLoopRunHandledSource);
        EXPECT_EQ(s_Firings.size(), 1u);
        // It fired once and left the loop.
        EXPECT_FALSE(CF::CFRunLoopTimerIsValid(timer));
        CF::CFRelease(timer);
    }

    // A timer that invalidates and releases itself inside its callout, and keeps its context's info meanwhile.
    int s_Retains = 0;
    // At namespace level because the context takes plain function pointers, so its lambdas can't
    // capture a counter.
    int s_Releases = 0;

    TEST_F(CFRunLoop, ATimerMayInvalidateAndReleaseItselfInItsCallout)
    {
        s_Retains = 0;
        s_Releases = 0;
        int fired = 0;
        // The info pointer refers to a local of this test, so the timer must be finished with it
        // before the test returns.
        CF::CFRunLoopTimerContext context{0, &fired,
                                          [](const void* info) -> const void* {
                                              ++s_Retains;
                                              return info;
                                          },
                                          [](const void*) { ++s_Releases; }, nullptr};
        CF::CFRunLoopTimerRef timer = CF::CFRunLoopTimerCreate(
            nullptr, CF::CFAbsoluteTimeGetCurrent(), 0.05, 0, 0,
            [](CF::CFRunLoopTimerRef self, void* info) {
                ++*static_cast<int*>(info);
                CF::CFRunLoopTimerInvalidate(self);
                // Gives up the creator's reference, so the test must not touch the timer after the
                // run below and has no CFRelease of its own.
                CF::CFRelease(self);
            },
            &context);
        // Creating the timer retains the info once, before it is added to a loop.
        EXPECT_EQ(s_Retains, 1);
        EXPECT_DOUBLE_EQ(CF::CFRunLoopTimerGetInterval(timer), 0.05);
        CF::CFRunLoopAddTimer(&m_Main, timer, CF::kCFRunLoopDefaultMode);
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        // Two intervals of 50 ms pass, enough to fire again if invalidating hadn't stopped the
        // repeats.
        m_Clock.Advance(100);
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        EXPECT_EQ(fired, 1);
        // One release matches the one retain, although the timer was both invalidated and released
        // during its own callout.
        EXPECT_EQ(s_Releases, 1);
    }

    // DiscardModuleWork takes any address within a module, and a function's address serves for
    // that.
    TEST_F(CFRunLoop, ATimerGoesWithTheModuleOfItsCallout)
    {
        CF::CFRunLoopTimerRef timer =
            CF::CFRunLoopTimerCreate(nullptr, CF::CFAbsoluteTimeGetCurrent(), 0.01, 0, 0, &RecordFiring, nullptr);
        CF::CFRunLoopAddTimer(&m_Main, timer, CF::kCFRunLoopCommonModes);
        // The forwarding callout lies in the platform library: only the module of the timer's own callout counts.
        RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&CF::CFRunLoopTimerCreate));
        EXPECT_TRUE(CF::CFRunLoopContainsTimer(&m_Main, timer, CF::kCFRunLoopDefaultMode));
        RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&RecordFiring));
        EXPECT_FALSE(CF::CFRunLoopContainsTimer(&m_Main, timer, CF::kCFRunLoopDefaultMode));
        // The timer has been due since its creation, so the empty record shows that it was dropped
        // and not merely waiting.
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        EXPECT_TRUE(s_Firings.empty());
        // Discarding took the timer from the loop, but the creator's reference is still the test's
        // to release.
        CF::CFRelease(timer);
    }

    // A receiver of performed messages: records the thread and the argument's text.
    std::mutex s_PerformedLock;
    // Guarded by s_PerformedLock, since messages may run on a loop thread while the test's thread
    // reads. Only "take:" also adds to s_PerformedOnMain, so the two match index by index only
    // while no "ping" is recorded.
    std::vector<std::string> s_Performed;
    std::vector<bool> s_PerformedOnMain;

    // The static local builds the class on first use and keeps it, because a class name can be
    // registered only once per process. The methods are added before the class is registered.
    Class ReceiverClass()
    {
        static const Class cls = [] {
            const Class made =
                ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "CFRunLoopTest_Receiver", 0);
            // The plus sign turns the captureless lambda into an ordinary function pointer.
            ObjC::AddMethod(
                made, ObjC::sel_registerName("take:"), +[](id, SEL, id argument) {
                    const std::lock_guard lock(s_PerformedLock);
                    const auto* text = AppKit::NSObjectCast<AppKit::NSString>(argument);
                    s_Performed.push_back(text != nullptr ? text->GetText() : "nil");
                    s_PerformedOnMain.push_back(AppKit::NSThread::currentThread()->isMainThread() != ObjC::NO);
                });
            ObjC::AddMethod(
                made, ObjC::sel_registerName("ping"), +[](id, SEL) -> id {
                    const std::lock_guard lock(s_PerformedLock);
                    s_Performed.push_back("ping");
                    return nullptr;
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // Empties both records under one lock and returns the texts, so each check sees only what ran
    // since the last call. Tests also call it first to drop what an earlier test left.
    std::vector<std::string> TakePerformed()
    {
        const std::lock_guard lock(s_PerformedLock);
        s_PerformedOnMain.clear();
        return std::exchange(s_Performed, {});
    }

    TEST_F(CFRunLoop, ThreadsAreObjectsAndTheMainThreadIsTheMainLoops)
    {
        AppKit::NSThread* main = AppKit::NSThread::currentThread();
        EXPECT_EQ(main, AppKit::NSThread::mainThread());
        EXPECT_TRUE(main->isMainThread());
        EXPECT_EQ(AppKit::NSRunLoop::currentRunLoop()->getCFRunLoop(), &m_Main);
        AppKit::NSThread* worker = nullptr;
        bool same = false;
        bool ownLoop = false;
        // The join orders these writes before the checks below, so plain locals suffice.
        // Afterwards the worker's thread object is only compared by address, not used.
        std::thread([&] {
            worker = AppKit::NSThread::currentThread();
            same = AppKit::NSThread::currentThread() == worker;
            CF::CFRunLoopRef loop = CF::CFRunLoopGetCurrent();
            ownLoop = loop != &m_Main && loop->IsCurrentThread() && CF::CFRunLoopGetCurrent() == loop &&
                      AppKit::NSRunLoop::currentRunLoop()->getCFRunLoop() == loop;
        }).join();
        EXPECT_NE(worker, main);
        EXPECT_TRUE(same);
        EXPECT_TRUE(ownLoop);

        RunLoop::CRunLoopThread loopThread;
        std::promise<CF::CFRunLoopRef> seenThere;
        PellamTest::Post(loopThread.GetRunLoop(), [&] { seenThere.set_value(CF::CFRunLoopGetCurrent()); });
        // Blocks until the task has run on the loop thread, so the loop is stopped only after it
        // has answered.
        const CF::CFRunLoopRef seen = seenThere.get_future().get();
        loopThread.Stop();
        EXPECT_EQ(seen, &loopThread.GetRunLoop());
    }

    TEST_F(CFRunLoop, MessagesPerformedOnTheMainThreadWaitForTheirModes)
    {
        id receiver = ObjC::class_createInstance(ReceiverClass(), 0);
        AppKit::NSString* argument = AppKit::NSString::Create("queued");
        TakePerformed();
        // Sent from another thread without waiting: the join proves the sender went on while the
        // message was still queued for the main loop.
        std::thread([&] {
            receiver->performSelectorOnMainThread(ObjC::sel_registerName("take:"), argument, ObjC::NO);
        }).join();
        // The message holds the argument until it runs.
        argument->release();
        EXPECT_TRUE(TakePerformed().empty());
        m_Main.RunUntilIdle(RunLoop::kDefaultMode);
        EXPECT_EQ(TakePerformed(), std::vector<std::string>{"queued"});

        // In the default mode only: not while the mouse is tracked.
        AppKit::NSArray* defaultOnly = AppKit::NSArray::Create({AppKit::NSDefaultRunLoopMode});
        receiver->performSelectorOnMainThread(ObjC::sel_registerName("ping"), nullptr, ObjC::NO, defaultOnly);
        // The message below still runs in the default mode, so it doesn't lean on the caller's
        // reference to the array.
        defaultOnly->release();
        RunNested(m_Tracking);
        EXPECT_TRUE(TakePerformed().empty());
        AppKit::NSRunLoop* runLoop = AppKit::NSRunLoop::currentRunLoop();
        // Refused, as the common modes can't be run as a mode; "ping" stays queued for the next
        // call.
        EXPECT_FALSE(runLoop->runMode(AppKit::NSRunLoopCommonModes, CF::CFAbsoluteTimeGetCurrent()));
        EXPECT_TRUE(runLoop->runMode(AppKit::NSDefaultRunLoopMode, CF::CFAbsoluteTimeGetCurrent() + 1));
        EXPECT_EQ(TakePerformed(), std::vector<std::string>{"ping"});

        // Waiting on the main thread itself runs the message at once.
        receiver->performSelectorOnMainThread(ObjC::sel_registerName("ping"), nullptr, ObjC::YES);
        EXPECT_EQ(TakePerformed(), std::vector<std::string>{"ping"});
        receiver->release();
    }

    TEST_F(CFRunLoop, AWaiterReturnsOnceTheMessageRanOrItsThreadsLoopDropped)
    {
        id receiver = ObjC::class_createInstance(ReceiverClass(), 0);
        AppKit::NSString* argument = AppKit::NSString::Create("waited");
        TakePerformed();
        RunLoop::CRunLoopThread loopThread;
        AppKit::NSThread* target = nullptr;
        // Retained on its own thread, because the test still uses the object after that thread's
        // loop has stopped.
        PellamTest::Post(loopThread.GetRunLoop(),
                         [&] { target = AppKit::NSRetain(AppKit::NSThread::currentThread()); });
        std::promise<void> posted;
        // Tasks run in the order posted, so once this promise is set the one before it has stored
        // target.
        PellamTest::Post(loopThread.GetRunLoop(), [&] { posted.set_value(); });
        posted.get_future().wait();
        ASSERT_NE(target, nullptr);

        // Blocks this thread until the loop thread has run the message, so the record can be
        // checked straight away.
        receiver->performSelectorOnThread(ObjC::sel_registerName("take:"), target, argument, ObjC::YES);
        {
            const std::lock_guard lock(s_PerformedLock);
            // Must hold before index 0 of the other record is read, hence an assertion that ends
            // the test.
            ASSERT_EQ(s_Performed, std::vector<std::string>{"waited"});
            EXPECT_FALSE(s_PerformedOnMain[0]);
        }
        TakePerformed();

        // A stopped loop takes nothing: the caller returns at once.
        loopThread.Stop();
        receiver->performSelectorOnThread(ObjC::sel_registerName("take:"), target, argument, ObjC::YES);
        EXPECT_TRUE(TakePerformed().empty());
        // Only the creator's reference is left: both the message that ran and the one that was
        // dropped have let go of the argument.
        EXPECT_EQ(argument->retainCount(), 1);
        target->release();
        argument->release();
        receiver->release();
    }
} // namespace CFRunLoopTest
