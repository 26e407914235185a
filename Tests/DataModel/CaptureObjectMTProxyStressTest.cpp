// Thread-crossing capture proxies of the five kinds under real threads, meant for ThreadSanitizer and
// AddressSanitizer. The interface thread is the test's own thread running its loop: it reads, writes and
// captures through lasting proxies, and makes and destroys proxies between pumps, some with updates still queued
// for it. The sources change meanwhile on another thread: an audio-side writer that stores into thread-safe
// captures under their shared lock (the source invoker stands for whoever holds that lock), or a model thread of
// its own that owns the sources (the source invoker runs on it). Besides the sanitizers, the test checks that the
// proxies announce only on the interface thread and that, once the sources are still, every lasting proxy
// agrees with its source.

#include "DataModel/CaptureObjectMTProxyTestSupport.h"
#include "DataModel/DescriptionTestSupport.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/System/CMutexThreadInvoker.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace CaptureObjectMTProxyStressTest
{
    using DescriptionTest::TScopedListener;
    using MTProxyTest::CCurveKind;
    using MTProxyTest::CCustomPropertyKind;
    using MTProxyTest::ConstProxyOf;
    using MTProxyTest::CParamKind;
    using MTProxyTest::CStringKind;
    using MTProxyTest::CSurfaceKind;
    using MTProxyTest::ProxyOf;
    using Pellam::Core::IEventProvider;
    using Pellam::Core::ILock;
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::Platform::RunLoop::CRunLoop;
    using Pellam::Platform::RunLoop::CRunLoopThread;
    using Pellam::Platform::RunLoop::CVirtualClock;
    using Pellam::System::IThreadInvoker;
    using PellamTest::CCountingCommand;

    // The interface thread's side of the test.
    struct CInterface
    {
        // Counts the notifications that came on another thread than the interface's.
        void Check() const
        {
            if (!m_loop.IsCurrentThread())
                ++m_offThread;
        }

        CRunLoop m_loop;
        COSXThreadInvoker m_invoker{&m_loop};
        mutable std::atomic<int> m_offThread{0};
    };

    // One source and the lasting proxies over it: a writable one with a notify invoker and a read-only one
    // without, which announces what it finds when read.
    template <class Kind> class TLane
    {
    public:
        TLane(ILock* lock, CInterface& ui, IThreadInvoker& sourceInvoker)
            : m_ui(ui), m_sourceInvoker(sourceInvoker), m_source(Kind::MakeSource(lock)), m_lock(lock)
        {
            Kind::Set(*m_source, 0);
            m_lasting = std::make_unique<ProxyOf<Kind>>(*m_source, &ui.m_invoker, &sourceInvoker);
            m_lazy = std::make_unique<ConstProxyOf<Kind>>(*m_source, nullptr, &sourceInvoker);
            m_listeners.emplace_back(std::make_unique<Listener>(m_lasting->GetValueChangedEvent(), [this] {
                m_ui.Check();
                Kind::Read(m_lasting->GetValue());
            }));
            m_listeners.emplace_back(
                std::make_unique<Listener>(m_lasting->GetCaptureEvent(), [this] { m_ui.Check(); }));
            m_listeners.emplace_back(
                std::make_unique<Listener>(m_lasting->GetReleaseEvent(), [this] { m_ui.Check(); }));
            m_listeners.emplace_back(
                std::make_unique<Listener>(m_lasting->GetInfo().GetEventProvider(), [this] { m_ui.Check(); }));
            m_listeners.emplace_back(std::make_unique<Listener>(m_lazy->GetValueChangedEvent(), [this] {
                m_ui.Check();
                Kind::Read(m_lazy->GetValue());
            }));
        }

        ~TLane()
        {
            m_listeners.clear();
            m_lazy.reset();
            m_lasting.reset();
        }

        TLane(const TLane&) = delete;
        TLane& operator=(const TLane&) = delete;

        // On the source's side, serialised with the source invoker's calls (under the lock, or on the model
        // thread).
        void Write(int step)
        {
            Kind::Set(*m_source, step % 1000);
            if (step % 7 == 0)
                m_source->Capture();
            else if (step % 7 == 3)
                m_source->Release();
            if (step % 50 == 0)
            {
                CLockScope scope(m_lock);
                m_source->GetWritableInfo().SetName(("v" + std::to_string(step)).c_str());
            }
        }

        // Interface thread: one round of use, ending with a proxy destroyed, with its posts pending every other
        // round, and on another thread every tenth.
        void Use(int round)
        {
            std::unique_ptr<ConstProxyOf<Kind>> temporary;
            if (round % 2 == 0)
                temporary = std::make_unique<ConstProxyOf<Kind>>(*m_source, &m_ui.m_invoker, &m_sourceInvoker);
            else
                temporary = std::make_unique<ProxyOf<Kind>>(*m_source, &m_ui.m_invoker, &m_sourceInvoker);
            {
                Listener listener(temporary->GetValueChangedEvent(), [&] {
                    m_ui.Check();
                    Kind::Read(temporary->GetValue());
                });
                m_ui.m_loop.RunUntilIdle();
                if (round % 3 == 0)
                    Kind::WithValue(round % 1000, [this](typename Kind::T value) { m_lasting->SetValue(value); });
                if (round % 5 == 0)
                    m_lasting->Capture();
                else if (round % 5 == 2)
                    m_lasting->Release();
                Kind::Read(m_lasting->GetValue());
                Kind::Read(m_lazy->GetValue());
                m_lazy->IsCaptured();
                m_lasting->GetInfo().GetName();
                if (round % 2 == 0)
                    m_ui.m_loop.RunUntilIdle();
            }
            if (round % 10 == 9)
            {
                // Destroyed on a thread of its own while this thread runs what the proxy posted.
                std::thread disposer([proxy = std::move(temporary)]() mutable { proxy.reset(); });
                m_ui.m_loop.RunUntilIdle();
                disposer.join();
            }
            temporary.reset();
        }

        // Interface thread, once the source is still and every post has run: the proxies agree with it.
        void ExpectAgreement(IThreadInvoker& sourceInvoker)
        {
            int value = -2;
            bool captured = false;
            std::string name;
            CCountingCommand read([&] {
                CLockScope scope(m_lock);
                value = Kind::Read(m_source->GetValue());
                captured = m_source->IsCaptured();
                name = m_source->GetInfo().GetName();
            });
            ASSERT_TRUE(sourceInvoker.SyncInvoke(&read, 0));
            EXPECT_EQ(Kind::Read(m_lasting->GetValue()), value);
            EXPECT_EQ(m_lasting->IsCaptured(), captured);
            EXPECT_EQ(m_lasting->GetInfo().GetName(), name);
            EXPECT_EQ(Kind::Read(m_lazy->GetValue()), value);
            EXPECT_EQ(m_lazy->IsCaptured(), captured);
            EXPECT_EQ(m_lazy->GetInfo().GetName(), name);
        }

        // Interface thread, before the sources' thread starts: a proxy that goes with posts certainly queued.
        void LeavePostsBehind()
        {
            auto proxy = std::make_unique<ProxyOf<Kind>>(*m_source, &m_ui.m_invoker, &m_sourceInvoker);
            CCountingCommand write([this] { Write(1); });
            ASSERT_TRUE(m_sourceInvoker.SyncInvoke(&write, 0));
            proxy.reset();
        }

    private:
        using Listener = TScopedListener<IEventProvider>;

        class CLockScope
        {
        public:
            explicit CLockScope(ILock* lock) : m_scopeLock(lock)
            {
                if (m_scopeLock != nullptr)
                    m_scopeLock->Lock();
            }
            CLockScope(const CLockScope&) = delete;
            CLockScope& operator=(const CLockScope&) = delete;
            ~CLockScope()
            {
                if (m_scopeLock != nullptr)
                    m_scopeLock->Unlock();
            }

        private:
            ILock* m_scopeLock;
        };

        CInterface& m_ui;
        IThreadInvoker& m_sourceInvoker;
        std::unique_ptr<typename Kind::Source> m_source;
        ILock* m_lock;
        std::unique_ptr<ProxyOf<Kind>> m_lasting;
        std::unique_ptr<ConstProxyOf<Kind>> m_lazy;
        std::vector<std::unique_ptr<Listener>> m_listeners;
    };

    class CLanes
    {
    public:
        CLanes(ILock* lock, CInterface& ui, IThreadInvoker& sourceInvoker)
            : m_lanes(std::make_unique<TLane<CParamKind>>(lock, ui, sourceInvoker),
                      std::make_unique<TLane<CStringKind>>(lock, ui, sourceInvoker),
                      std::make_unique<TLane<CCurveKind>>(lock, ui, sourceInvoker),
                      std::make_unique<TLane<CSurfaceKind>>(lock, ui, sourceInvoker),
                      std::make_unique<TLane<CCustomPropertyKind>>(lock, ui, sourceInvoker))
        {}

        template <class Body> void ForEach(Body body)
        {
            std::apply([&](auto&... lane) { (body(*lane), ...); }, m_lanes);
        }

    private:
        std::tuple<std::unique_ptr<TLane<CParamKind>>, std::unique_ptr<TLane<CStringKind>>,
                   std::unique_ptr<TLane<CCurveKind>>, std::unique_ptr<TLane<CSurfaceKind>>,
                   std::unique_ptr<TLane<CCustomPropertyKind>>>
            m_lanes;
    };

    // The sources' thread keeps at most one round's worth of changes ahead of the interface thread, so that the
    // two overlap for the whole test, whichever is faster, and the interface thread's queue stays bounded.
    constexpr int kSteps = 1200;
    constexpr int kStepsPerRound = 20;

    struct CProgress
    {
        bool MayWrite(int step) const { return step <= (m_rounds.load() + 1) * kStepsPerRound; }

        std::atomic<int> m_rounds{0};
        std::atomic<bool> m_done{false};
    };

    // Runs the interface thread's rounds until the sources' thread is done, then drains the loop.
    void RunInterface(CInterface& ui, CLanes& lanes, CProgress& progress)
    {
        for (int round = 0; !progress.m_done.load(); ++round)
        {
            lanes.ForEach([round](auto& lane) { lane.Use(round); });
            ++progress.m_rounds;
        }
        ui.m_loop.RunUntilIdle();
    }

    TEST(CaptureObjectMTProxyStress, AnAudioSideWriterStoresUnderTheSharedLock)
    {
        CVirtualClock clock;
        CInterface ui;
        Pellam::System::CMutexThreadInvoker sourceInvoker;
        {
            auto lanes = std::make_unique<CLanes>(sourceInvoker.GetLock(), ui, sourceInvoker);
            lanes->ForEach([](auto& lane) { lane.LeavePostsBehind(); });

            CProgress progress;
            std::thread writer([&] {
                for (int step = 1; step <= kSteps; ++step)
                {
                    while (!progress.MayWrite(step))
                        std::this_thread::yield();
                    lanes->ForEach([step](auto& lane) { lane.Write(step); });
                }
                progress.m_done.store(true);
            });
            RunInterface(ui, *lanes, progress);
            writer.join();
            ui.m_loop.RunUntilIdle();
            lanes->ForEach([&](auto& lane) { lane.ExpectAgreement(sourceInvoker); });
        }
        EXPECT_EQ(ui.m_offThread.load(), 0);
    }

    TEST(CaptureObjectMTProxyStress, AModelThreadOwnsTheSources)
    {
        constexpr int kBatchSize = 5;
        CVirtualClock clock;
        CInterface ui;
        CRunLoopThread model;
        COSXThreadInvoker sourceInvoker(&model.GetRunLoop());
        {
            auto lanes = std::make_unique<CLanes>(nullptr, ui, sourceInvoker);
            lanes->ForEach([](auto& lane) { lane.LeavePostsBehind(); });

            CProgress progress;
            // Model thread only.
            int step = 0;
            std::function<void()> batch;
            batch = [&] {
                // A batch that may not write yet gives the model thread back to the interface's calls.
                for (int i = 0; i < kBatchSize && step < kSteps && progress.MayWrite(step + 1); ++i)
                {
                    const int current = ++step;
                    lanes->ForEach([current](auto& lane) { lane.Write(current); });
                }
                if (step < kSteps)
                    sourceInvoker.AsyncInvoke(new CCountingCommand(batch), 1);
                else
                    progress.m_done.store(true);
            };
            ASSERT_TRUE(sourceInvoker.AsyncInvoke(new CCountingCommand(batch), 1));
            RunInterface(ui, *lanes, progress);
            ui.m_loop.RunUntilIdle();
            lanes->ForEach([&](auto& lane) { lane.ExpectAgreement(sourceInvoker); });
        }
        EXPECT_EQ(ui.m_offThread.load(), 0);
    }
} // namespace CaptureObjectMTProxyStressTest
