/*
 * Checks how the string, curve and surface captures use a lock, copy themselves and compare
 * values. A kind struct pairs a capture type with a way to make numbered values, so that one typed
 * suite runs the same lock checks on the three captures. Plain tests then cover the defaults and
 * the null handling of strings, and a threaded test lets two writers compete for one shared lock.
 * Listeners are commands held by the tests, which log or count what they see and are removed
 * before they are destroyed.
 */
#include "FunctionValueTestSupport.h"

#include "DataModel/MTCaptureTestSupport.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTCaptureSurface.h"
#include "Pellam/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace MTCaptureTest
{
    using namespace MTCaptureTestSupport;
    using namespace FunctionValueTest;
    using Pellam::DataModel::Objects::CMTCaptureCurve;
    using Pellam::DataModel::Objects::CMTCaptureString;
    using Pellam::DataModel::Objects::CMTCaptureSurface;
    using Pellam::System::CCriticalSection;

    // A kind of thread-safe capture and a way to make its n-th distinct value.
    struct MTStringKind
    {
        using Capture = CMTCaptureString;
        // Passes the value to a callback instead of returning it, because the character pointer is
        // valid only while the local string lives. For n = 1 the callback gets "text 1".
        template <class Use> static void WithValue(int n, Use use)
        {
            const std::string text = "text " + std::to_string(n);
            use(text.c_str());
        }
    };

    struct MTCurveKind
    {
        using Capture = CMTCaptureCurve;
        // The temporary curve lives until the callback returns, so a capture has to take its own
        // copy during the call.
        template <class Use> static void WithValue(int n, Use use) { use(CCountedCurve(n)); }
    };

    struct MTSurfaceKind
    {
        using Capture = CMTCaptureSurface;
        template <class Use> static void WithValue(int n, Use use) { use(CCountedSurface(n)); }
    };

    // Has no state of its own; it only carries the kind into each typed test as TypeParam.
    template <class Kind> class MTCaptureLockTest : public ::testing::Test
    {};

    using MTKinds = ::testing::Types<MTStringKind, MTCurveKind, MTSurfaceKind>;
    TYPED_TEST_SUITE(MTCaptureLockTest, MTKinds);

    // Changes take the lock once and notify with it held; StoreValue and the reads take none.
    TYPED_TEST(MTCaptureLockTest, ChangesNotifyInsideTheLockAndReadsTakeNone)
    {
        using Capture = typename TypeParam::Capture;
        CCountingLock lock;
        // Held by pointer so that the test can destroy the capture at a chosen point and look at
        // the lock counter afterwards.
        auto capture = std::make_unique<Capture>(&lock);

        std::vector<int> depths;
        // One command listens to all four events. Each notification adds one entry, so the length
        // of the list gives the number of notifications and each entry tells whether the lock was
        // held at that moment.
        CFunctionCommand record([&] { depths.push_back(lock.depth); });
        capture->GetValueChangedEvent().AddListener(record);
        capture->GetValueSetEvent().AddListener(record);
        capture->GetCaptureEvent().AddListener(record);
        capture->GetReleaseEvent().AddListener(record);

        // One call, with the number of times it may take the lock and the lock depth expected at
        // each notification.
        struct Step
        {
            const char* name;
            std::function<void()> run;
            int locks;
            std::vector<int> depths;
        };
        Capture& c = *capture;
        // The steps share one capture and depend on their order. The first write gives {1, 1}, one
        // entry for value-changed and one for value-set. Writing the held value back gives only
        // the value-set entry. The second Capture still takes the lock but finds the capture
        // already captured, so it notifies nothing. StoreValue notifies at depth 0, because it
        // leaves locking to its caller.
        const std::vector<Step> steps = {
            {"SetValue, changed", [&] { TypeParam::WithValue(1, [&](const auto& v) { c.SetValue(v); }); }, 1, {1, 1}},
            {"SetValue, same", [&] { c.SetValue(c.GetValue()); }, 1, {1}},
            {"Capture", [&] { c.Capture(); }, 1, {1}},
            {"Capture again", [&] { c.Capture(); }, 1, {}},
            {"Release", [&] { c.Release(); }, 1, {1}},
            {"StoreValueLocked",
             [&] { TypeParam::WithValue(2, [&](const auto& v) { c.StoreValueLocked(v); }); },
             1,
             {1}},
            {"StoreValue", [&] { TypeParam::WithValue(3, [&](const auto& v) { c.StoreValue(v); }); }, 0, {0}},
            {"reads",
             [&] {
                 static_cast<void>(c.GetValue());
                 static_cast<void>(c.GetStoredValue());
                 static_cast<void>(c.IsCaptured());
                 static_cast<void>(c.GetInfo());
             },
             0,
             {}},
        };
        for (const Step& step : steps)
        {
            depths.clear();
            // The counter runs on over all steps, so only the difference belongs to this one.
            const int before = lock.locks;
            step.run();
            EXPECT_EQ(lock.locks - before, step.locks) << step.name;
            // Back at zero, every Lock in the step has had its Unlock.
            EXPECT_EQ(lock.depth, 0) << step.name;
            EXPECT_EQ(depths, step.depths) << step.name;
        }

        capture->GetValueChangedEvent().RemoveListener(record);
        capture->GetValueSetEvent().RemoveListener(record);
        capture->GetCaptureEvent().RemoveListener(record);
        capture->GetReleaseEvent().RemoveListener(record);
        const int before = lock.locks;
        // With the listeners gone, only the destructor could still touch the lock, and it must
        // not.
        capture.reset();
        EXPECT_EQ(lock.locks, before);
    }

    // The copy has no lock: it never waits for whoever holds the source's.
    TYPED_TEST(MTCaptureLockTest, CopyNeverUsesTheSourcesLock)
    {
        using Capture = typename TypeParam::Capture;
        // Any Lock or Unlock on this object fails the test, so constructing the source and copying
        // it are checked along with the writes to the copy.
        CForbiddenLock lock;
        const Capture source(&lock);
        Capture copy(source);
        TypeParam::WithValue(1, [&](const auto& v) { copy.SetValue(v); });
        TypeParam::WithValue(2, [&](const auto& v) { copy.StoreValueLocked(v); });
        copy.Capture();
        copy.Release();
        EXPECT_FALSE(source.IsCaptured());
    }

    TEST(MTCaptureTest, NewCapturesHoldTheirDefaults)
    {
        const CMTCaptureString text;
        ASSERT_NE(text.GetValue(), nullptr);
        EXPECT_STREQ(text.GetValue(), "");

        const CMTCaptureCurve curve;
        for (const double x : {-3.0, 0.0, 0.5, 1e6})
            EXPECT_EQ(curve.GetValue().Evaluate(x), x);

        const CMTCaptureSurface surface;
        // A new surface is flat: it gives the default of its Z description at every point tried,
        // for example at (-3, -6).
        const double z = surface.GetInfo().GetZInfo().GetDefault();
        for (const double x : {-3.0, 0.0, 0.5, 1e6})
            EXPECT_EQ(surface.GetValue().Evaluate(x, 2.0 * x), z);
    }

    TEST(MTCaptureTest, StringStoresCopiesAndComparesTextsNullSafely)
    {
        // Null and the empty text count as different values, while two nulls are equal. The five
        // writes "abc", "abc", null, null and "" therefore fire value-changed on the first, third
        // and fifth, and value-set on all five.
        CMTCaptureString text;
        std::vector<std::string> log;
        CFunctionCommand changed([&] { log.emplace_back("changed"); });
        CFunctionCommand set([&] { log.emplace_back("set"); });
        text.GetValueChangedEvent().AddListener(changed);
        text.GetValueSetEvent().AddListener(set);

        char buffer[] = "abc";
        text.SetValue(buffer);
        // Changing the caller's buffer after the write must not reach the stored text.
        buffer[0] = 'x';
        EXPECT_STREQ(text.GetValue(), "abc");
        text.SetValue("abc");
        text.SetValue(nullptr);
        EXPECT_EQ(text.GetValue(), nullptr);
        text.SetValue(nullptr);
        text.SetValue("");
        EXPECT_EQ(log, (std::vector<std::string>{"changed", "set", "set", "changed", "set", "set", "changed", "set"}));

        const CMTCaptureString copy(text);
        ASSERT_NE(copy.GetValue(), nullptr);
        // Equal text at a different address shows that the copy owns its characters.
        EXPECT_NE(copy.GetValue(), text.GetValue());
        EXPECT_STREQ(copy.GetValue(), "");

        text.GetValueChangedEvent().RemoveListener(changed);
        text.GetValueSetEvent().RemoveListener(set);
    }

    // Two writers on captures that share one lock, whose listeners write further captures on the same lock, a
    // reader that uses the values under the lock, and a thread that adds and removes listeners without it. Each
    // store-and-notify sequence must end before the next one starts, and nothing may deadlock. The counters are
    // plain: they are touched only with the shared lock held, so the race detector checks that claim too.
    TEST(MTCaptureThreadTest, WritersSharingALockNeverInterleave)
    {
        constexpr int kChanges = 300;
        // The captures live in the inner block, so the count can be compared again once they are
        // destroyed.
        const int liveAtStart = LiveFunctions();
        {
            CCriticalSection lock;
            CMTCaptureCurve curve(&lock);
            CMTCaptureString text(&lock);
            CMTCaptureSurface surface(&lock);
            CMTCaptureString echo(&lock);

            // Is 1 between the value-changed and the value-set notification of one curve or text
            // write. A second start in between, or an end without a start, counts as an overlap.
            int inSequence = 0;
            int overlaps = 0;
            int sequences = 0;
            int surfaceChanges = 0;
            auto begin = [&] {
                if (inSequence != 0)
                    ++overlaps;
                inSequence = 1;
            };
            auto end = [&] {
                if (inSequence != 1)
                    ++overlaps;
                inSequence = 0;
                ++sequences;
            };

            // Runs inside the curve's write with the lock already held. Writing the echo takes the
            // same lock again on the same thread, which works only because the lock is recursive.
            CFunctionCommand curveChanged([&] {
                begin();
                echo.SetValue(std::to_string(sequences).c_str());
            });
            // The sequence count has grown since the previous text change, so each surface written
            // here differs from the one before it.
            CFunctionCommand textChanged([&] {
                begin();
                surface.SetValue(CCountedSurface(sequences));
            });
            CFunctionCommand sequenceEnd(end);
            CFunctionCommand surfaceChanged([&] { ++surfaceChanges; });
            curve.GetValueChangedEvent().AddListener(curveChanged);
            curve.GetValueSetEvent().AddListener(sequenceEnd);
            text.GetValueChangedEvent().AddListener(textChanged);
            text.GetValueSetEvent().AddListener(sequenceEnd);
            surface.GetValueChangedEvent().AddListener(surfaceChanged);

            std::atomic<int> echoes{0};
            CFunctionCommand echoed([&] { echoes.fetch_add(1, std::memory_order_relaxed); });
            std::atomic<bool> writing{true};

            std::thread curveWriter([&] {
                for (int i = 0; i < kChanges; ++i)
                    curve.SetValue(CCountedCurve(i));
            });
            std::thread textWriter([&] {
                for (int i = 0; i < kChanges; ++i)
                    text.SetValue(("text " + std::to_string(i)).c_str());
            });
            // The values are used, not just fetched, under the lock, since a writer could
            // otherwise replace the function or text while it is being read.
            std::thread reader([&] {
                double sum = 0.0;
                while (writing.load())
                {
                    lock.Lock();
                    sum += curve.GetValue().Evaluate(1.0) + surface.GetValue().Evaluate(1.0, 1.0);
                    sum += static_cast<double>(std::strlen(text.GetValue()) + std::strlen(echo.GetValue()));
                    lock.Unlock();
                }
                EXPECT_GE(sum, 0.0);
            });
            std::thread listenerChurn([&] {
                while (writing.load())
                {
                    echo.GetValueSetEvent().AddListener(echoed);
                    echo.GetValueSetEvent().RemoveListener(echoed);
                }
            });

            curveWriter.join();
            textWriter.join();
            // Cleared only after both writers have finished, so reading and listener changes go on
            // for as long as there are writes.
            writing.store(false);
            reader.join();
            listenerChurn.join();

            EXPECT_EQ(overlaps, 0);
            // Each write ends one sequence: 2 * 300 = 600.
            EXPECT_EQ(sequences, 2 * kChanges);
            EXPECT_EQ(surfaceChanges, kChanges);
            EXPECT_EQ(curve.GetValue().Evaluate(1.0), kChanges - 1);
            EXPECT_STREQ(text.GetValue(), ("text " + std::to_string(kChanges - 1)).c_str());
            // The curve and the surface each hold one counted function; replaced values and the
            // writers' temporaries must be gone.
            EXPECT_EQ(LiveFunctions(), liveAtStart + 2);

            // The commands are declared after the captures and so are destroyed first; they must
            // be detached before that.
            curve.GetValueChangedEvent().RemoveListener(curveChanged);
            curve.GetValueSetEvent().RemoveListener(sequenceEnd);
            text.GetValueChangedEvent().RemoveListener(textChanged);
            text.GetValueSetEvent().RemoveListener(sequenceEnd);
            surface.GetValueChangedEvent().RemoveListener(surfaceChanged);
        }
        EXPECT_EQ(LiveFunctions(), liveAtStart);
    }
} // namespace MTCaptureTest
