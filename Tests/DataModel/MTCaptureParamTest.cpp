#include "DataModel/MTCaptureTestSupport.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace MTCaptureParamTest
{
    using namespace MTCaptureTestSupport;
    using Pellam::DataModel::Objects::CMTCaptureParam;
    using Pellam::System::CCriticalSection;

    // Logs "changed" and "set" with the value seen at the time, and the lock depth when a lock is given.
    class CParamLog
    {
    public:
        explicit CParamLog(CMTCaptureParam& param, const CCountingLock* lock = nullptr)
            : m_param(param), m_changed([this, lock] { Record("changed", lock); }),
              m_set([this, lock] { Record("set", lock); })
        {
            m_param.GetValueChangedEvent().AddListener(m_changed);
            m_param.GetValueSetEvent().AddListener(m_set);
        }
        ~CParamLog()
        {
            m_param.GetValueChangedEvent().RemoveListener(m_changed);
            m_param.GetValueSetEvent().RemoveListener(m_set);
        }

        std::vector<std::string> Take() { return std::exchange(m_entries, {}); }

    private:
        void Record(const char* what, const CCountingLock* lock)
        {
            // Numbers in the classic form, whatever the process locale is.
            std::ostringstream entry;
            entry.imbue(std::locale::classic());
            entry << what << ' ' << m_param.GetValue();
            if (lock != nullptr)
                entry << " depth " << lock->depth;
            m_entries.push_back(entry.str());
        }

        CMTCaptureParam& m_param;
        CFunctionCommand m_changed;
        CFunctionCommand m_set;
        std::vector<std::string> m_entries;
    };

    using Log = std::vector<std::string>;

    TEST(MTCaptureParamTest, StartsAtZeroWithTheEmptyRealDescription)
    {
        const CMTCaptureParam param;
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_EQ(param.GetInfo().GetType(), 2);
        EXPECT_EQ(param.GetInfo().GetMin(), 0.0);
        EXPECT_EQ(param.GetInfo().GetMax(), 0.0);
        EXPECT_EQ(param.GetInfo().GetDefault(), 0.0);
        EXPECT_STREQ(param.GetInfo().GetName(), "");
        EXPECT_FALSE(param.IsCaptured());
    }

    // Every store lands inside the range; a range turned upside down, and a not-a-number, give the maximum.
    TEST(MTCaptureParamTest, StoresAreClampedToTheRange)
    {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        constexpr double kInf = std::numeric_limits<double>::infinity();
        struct Case
        {
            double min;
            double max;
            double written;
            double stored;
        };
        const Case cases[] = {
            {0.0, 1.0, 2.0, 1.0},  {0.0, 1.0, -1.0, 0.0},  {0.0, 1.0, 0.25, 0.25}, {0.0, 1.0, 1.0, 1.0},
            {0.0, 1.0, kInf, 1.0}, {0.0, 1.0, -kInf, 0.0}, {0.0, 1.0, kNaN, 1.0},  {-6.0, 6.0, -7.5, -6.0},
            {5.0, 2.0, 3.0, 2.0},  {5.0, 2.0, 9.0, 2.0},   {5.0, 2.0, -9.0, 2.0},  {3.0, 3.0, 0.5, 3.0},
        };
        for (const Case& c : cases)
        {
            CMTCaptureParam param;
            param.GetWritableInfo().SetMax(c.max);
            param.GetWritableInfo().SetMin(c.min);
            param.SetValue(c.written);
            EXPECT_EQ(param.GetValue(), c.stored) << c.min << ".." << c.max << " written " << c.written;

            // StoreValue, the step under SetValue, clamps as well.
            param.StoreValue(c.written);
            EXPECT_EQ(param.GetValue(), c.stored) << c.min << ".." << c.max << " stored " << c.written;
        }
    }

    TEST(MTCaptureParamTest, EqualValuesFireOnlyTheValueSetEvent)
    {
        CMTCaptureParam param;
        param.GetWritableInfo().SetMax(10.0);
        CParamLog log(param);

        param.SetValue(4.0);
        param.SetValue(4.0);
        // Clamped to the value already held.
        param.SetValue(12.0);
        param.SetValue(10.0);
        EXPECT_EQ(log.Take(), (Log{"changed 4", "set 4", "set 4", "changed 10", "set 10", "set 10"}));
    }

    // Changes take the lock once and notify with it held; StoreValue and the reads take none.
    TEST(MTCaptureParamTest, ChangesNotifyInsideTheLockAndReadsTakeNone)
    {
        CCountingLock lock;
        auto param = std::make_unique<CMTCaptureParam>(&lock);
        param->GetWritableInfo().SetMax(10.0);
        std::vector<int> depths;
        CFunctionCommand record([&] { depths.push_back(lock.depth); });
        param->GetValueChangedEvent().AddListener(record);
        param->GetValueSetEvent().AddListener(record);
        param->GetCaptureEvent().AddListener(record);
        param->GetReleaseEvent().AddListener(record);

        CMTCaptureParam& p = *param;
        struct Step
        {
            const char* name;
            std::function<void()> run;
            int locks;
            std::vector<int> depths;
        };
        const std::vector<Step> steps = {
            {"SetValue, changed", [&] { p.SetValue(1.0); }, 1, {1, 1}},
            {"SetValue, same", [&] { p.SetValue(1.0); }, 1, {1}},
            {"Capture", [&] { p.Capture(); }, 1, {1}},
            {"Capture again", [&] { p.Capture(); }, 1, {}},
            {"Release", [&] { p.Release(); }, 1, {1}},
            {"StoreValueLocked", [&] { p.StoreValueLocked(2.0); }, 1, {1}},
            {"StoreValue", [&] { p.StoreValue(3.0); }, 0, {0}},
            {"description change", [&] { p.GetWritableInfo().SetMax(2.5); }, 1, {1}},
            {"reads",
             [&] {
                 static_cast<void>(p.GetValue());
                 static_cast<void>(p.GetStoredValue());
                 static_cast<void>(p.IsCaptured());
                 static_cast<void>(p.GetInfo());
             },
             0,
             {}},
        };
        for (const Step& step : steps)
        {
            depths.clear();
            const int before = lock.locks;
            step.run();
            EXPECT_EQ(lock.locks - before, step.locks) << step.name;
            EXPECT_EQ(lock.depth, 0) << step.name;
            EXPECT_EQ(depths, step.depths) << step.name;
        }

        param->GetValueChangedEvent().RemoveListener(record);
        param->GetValueSetEvent().RemoveListener(record);
        param->GetCaptureEvent().RemoveListener(record);
        param->GetReleaseEvent().RemoveListener(record);
        const int before = lock.locks;
        param.reset();
        EXPECT_EQ(lock.locks, before) << "destruction neither locks nor notifies";
    }

    // A range that moves under the value pulls it back inside, under the lock, with one value-changed
    // notification and no value-set; a range that still holds the value changes and notifies nothing.
    TEST(MTCaptureParamTest, ADescriptionChangeKeepsTheValueInRange)
    {
        CCountingLock lock;
        CMTCaptureParam param(&lock);
        param.GetWritableInfo().SetMax(10.0);
        param.SetValue(8.0);
        CParamLog log(param, &lock);

        param.GetWritableInfo().SetMax(20.0);
        param.GetWritableInfo().SetName("gain");
        EXPECT_EQ(log.Take(), Log{});
        EXPECT_EQ(param.GetValue(), 8.0);

        param.GetWritableInfo().SetMax(5.0);
        EXPECT_EQ(param.GetValue(), 5.0);
        EXPECT_EQ(log.Take(), Log{"changed 5 depth 1"});

        param.GetWritableInfo().SetMin(6.0);
        EXPECT_EQ(param.GetValue(), 5.0) << "a range turned upside down gives the maximum";
        EXPECT_EQ(log.Take(), Log{});

        param.GetWritableInfo().SetMax(7.0);
        EXPECT_EQ(param.GetValue(), 6.0);
        EXPECT_EQ(log.Take(), Log{"changed 6 depth 1"});
        EXPECT_EQ(lock.depth, 0);
    }

    // A copy has the same description and value, its own events, its own description listener, and no lock.
    TEST(MTCaptureParamTest, CopyHasNoLockAndKeepsItsValueInItsOwnRange)
    {
        CForbiddenLock forbidden;
        CCriticalSection lock;
        CMTCaptureParam source(&lock);
        source.GetWritableInfo().SetMax(10.0);
        source.GetWritableInfo().SetName("drive");
        source.SetValue(7.0);
        source.Capture();
        CFunctionCommand sourceListener([] { ADD_FAILURE() << "the copy fired the source's event"; });
        source.GetValueChangedEvent().AddListener(sourceListener);

        CMTCaptureParam copy(source);
        EXPECT_EQ(copy.GetValue(), 7.0);
        EXPECT_TRUE(copy.IsCaptured());
        EXPECT_STREQ(copy.GetInfo().GetName(), "drive");
        EXPECT_EQ(copy.GetInfo().GetMax(), 10.0);
        EXPECT_NE(&copy.GetInfo(), &source.GetInfo());

        // Held by another thread, the source's lock would block anyone who takes it.
        lock.Lock();
        std::thread other([&] {
            copy.SetValue(12.0);
            copy.Release();
            copy.GetWritableInfo().SetMax(3.0);
        });
        other.join();
        lock.Unlock();
        EXPECT_EQ(copy.GetValue(), 3.0) << "the copy listens to its own description";
        EXPECT_FALSE(copy.IsCaptured());
        EXPECT_EQ(source.GetValue(), 7.0);
        EXPECT_TRUE(source.IsCaptured());
        source.GetValueChangedEvent().RemoveListener(sourceListener);
    }

    // A listener on the locking thread may write another parameter that shares the recursive lock.
    TEST(MTCaptureParamTest, AListenerMayWriteAnotherParamOnTheSameLock)
    {
        CCriticalSection lock;
        CMTCaptureParam first(&lock);
        CMTCaptureParam second(&lock);
        first.GetWritableInfo().SetMax(10.0);
        second.GetWritableInfo().SetMax(100.0);
        CFunctionCommand follow([&] { second.SetValue(first.GetValue() * 10.0); });
        first.GetValueChangedEvent().AddListener(follow);
        std::thread writer([&] { first.SetValue(3.0); });
        writer.join();
        EXPECT_EQ(second.GetValue(), 30.0);
        first.GetValueChangedEvent().RemoveListener(follow);
    }

    // Two writers on parameters that share one lock, whose listeners write a third parameter on the same lock,
    // readers without the lock, and a thread that adds and removes listeners. Each store-and-notify sequence
    // must end before the next one starts, no value may ever be read outside its range, and nothing may
    // deadlock. The sequence counters are plain ints touched only under the shared lock, so ThreadSanitizer
    // checks that claim too.
    TEST(MTCaptureParamThreadTest, WritersSharingALockNeverInterleave)
    {
        constexpr int kChanges = 400;
        CCriticalSection lock;
        CMTCaptureParam left(&lock);
        CMTCaptureParam right(&lock);
        CMTCaptureParam sum(&lock);
        for (CMTCaptureParam* param : {&left, &right})
        {
            param->GetWritableInfo().SetMax(1.0);
            param->GetWritableInfo().SetMin(-1.0);
        }
        sum.GetWritableInfo().SetMax(1.5);

        int inSequence = 0;
        int overlaps = 0;
        int sequences = 0;
        CFunctionCommand changed([&] {
            if (inSequence != 0)
                ++overlaps;
            inSequence = 1;
            sum.SetValue(left.GetValue() + right.GetValue());
        });
        CFunctionCommand sequenceEnd([&] {
            if (inSequence != 1)
                ++overlaps;
            inSequence = 0;
            ++sequences;
        });
        for (CMTCaptureParam* param : {&left, &right})
        {
            param->GetValueChangedEvent().AddListener(changed);
            param->GetValueSetEvent().AddListener(sequenceEnd);
        }

        std::atomic<bool> writing{true};
        std::atomic<int> outOfRange{0};
        CFunctionCommand churned([] {});
        // Each writer stores values that always differ from the last, part of them outside the range.
        auto writer = [](CMTCaptureParam& param, double sign) {
            for (int i = 0; i < kChanges; ++i)
                param.SetValue(sign * (i % 2 == 0 ? 0.25 + i * 1e-4 : 3.0 + i));
        };
        std::thread leftWriter(writer, std::ref(left), 1.0);
        std::thread rightWriter(writer, std::ref(right), -1.0);
        std::thread reader([&] {
            while (writing.load())
            {
                for (const CMTCaptureParam* param : {&left, &right, &sum})
                {
                    const double value = param->GetValue();
                    if (!(value >= param->GetInfo().GetMin() && value <= param->GetInfo().GetMax()))
                        ++outOfRange;
                }
            }
        });
        std::thread listenerChurn([&] {
            while (writing.load())
            {
                sum.GetValueSetEvent().AddListener(churned);
                sum.GetValueSetEvent().RemoveListener(churned);
            }
        });

        leftWriter.join();
        rightWriter.join();
        writing.store(false);
        reader.join();
        listenerChurn.join();

        EXPECT_EQ(overlaps, 0);
        EXPECT_EQ(sequences, 2 * kChanges);
        EXPECT_EQ(outOfRange, 0);
        EXPECT_EQ(left.GetValue(), 1.0);
        EXPECT_EQ(right.GetValue(), -1.0);
        EXPECT_EQ(sum.GetValue(), 0.0);
        for (CMTCaptureParam* param : {&left, &right})
        {
            param->GetValueChangedEvent().RemoveListener(changed);
            param->GetValueSetEvent().RemoveListener(sequenceEnd);
        }
    }
} // namespace MTCaptureParamTest
