/*
 * Checks how capture objects store values, notify listeners, lock and copy themselves. Most tests
 * set a range, attach a recorder and then change the object; the commands behind its events append
 * labels to one log, which is compared as a whole, so order and number of notifications are tested
 * together. A recorder logs only what follows its construction, so setup calls come before it, and
 * it must be destroyed before the object it listens to. The last groups swap the log for a
 * counting lock and an allocation counter, and end with a value holder that clones what it is
 * given.
 */
#include "Support/AllocationCounter.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace CaptureObjectTest
{
    using Pellam::Core::ICommand;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CStringInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::DataModel::Objects::IConstStringInfo;

    // NaN compares false with every number, itself included, so both clamping and the check for a
    // change need a defined answer for it.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Appends its label to a shared log each time it runs.
    class CLogCommand : public ICommand
    {
    public:
        // Keeps a reference to the log and the bare label pointer. The log must outlive the
        // command, and labels should be literals.
        CLogCommand(std::vector<std::string>& log, const char* label) : m_log(log), m_label(label) {}
        void Execute() override { m_log.emplace_back(m_label); }

    private:
        std::vector<std::string>& m_log;
        const char* m_label;
    };

    // Records every notification of a capture object's four events, and unsubscribes when it goes.
    template <class Capture> class CRecorder
    {
    public:
        // The commands are built before the first subscription, so no event can reach a half-built
        // recorder.
        explicit CRecorder(Capture& capture)
            : m_capture(capture), m_changed(log, "changed"), m_set(log, "set"), m_captured(log, "capture"),
              m_released(log, "release")
        {
            m_capture.GetValueChangedEvent().AddListener(m_changed);
            m_capture.GetValueSetEvent().AddListener(m_set);
            m_capture.GetCaptureEvent().AddListener(m_captured);
            m_capture.GetReleaseEvent().AddListener(m_released);
        }
        // The events would otherwise keep referring to commands that are gone. This also means the
        // capture object has to outlive its recorder.
        ~CRecorder()
        {
            m_capture.GetValueChangedEvent().RemoveListener(m_changed);
            m_capture.GetValueSetEvent().RemoveListener(m_set);
            m_capture.GetCaptureEvent().RemoveListener(m_captured);
            m_capture.GetReleaseEvent().RemoveListener(m_released);
        }

        // Public so that a test can clear it between steps. It is declared before the commands
        // because they bind to it.
        std::vector<std::string> log;

    private:
        Capture& m_capture;
        CLogCommand m_changed;
        CLogCommand m_set;
        CLogCommand m_captured;
        CLogCommand m_released;
    };

    using Log = std::vector<std::string>;

    // Replaces the description as a whole, with type 2 like that of a new parameter. The call may
    // also move the current value: a stored 6.0 becomes 5.0 when the range shrinks to 0 to 5.
    void SetRange(CCaptureParam& param, double min, double max)
    {
        CParamInfo info(2, min, max, min);
        param.GetWritableInfo().CopyFrom(info);
    }

    // One row of the clamp table: a range, the value passed in and the value expected to be kept.
    struct ClampCase
    {
        double min;
        double max;
        double input;
        double stored;
    };

    class ParamClampTest : public ::testing::TestWithParam<ClampCase>
    {};

    // Reading the stored value as well shows that clamping happens when writing. If it happened on
    // reading, only GetValue would match.
    TEST_P(ParamClampTest, SetValueStoresTheClampedValue)
    {
        const ClampCase& c = GetParam();
        CCaptureParam param;
        SetRange(param, c.min, c.max);
        param.SetValue(c.input);
        EXPECT_EQ(param.GetValue(), c.stored);
        EXPECT_EQ(param.GetStoredValue(), c.stored);
    }

    // The results fit a clamp that applies the maximum last: with 3.0 to 1.0, an input of 2.0 is
    // first raised to 3.0 and then cut to 1.0. NaN also ends at the maximum, so SetValue cannot
    // store it.
    INSTANTIATE_TEST_SUITE_P(Ranges, ParamClampTest,
                             ::testing::Values(ClampCase{0.0, 1.0, 2.5, 1.0}, ClampCase{0.0, 1.0, -0.5, 0.0},
                                               ClampCase{0.0, 1.0, 0.25, 0.25}, ClampCase{0.0, 1.0, 1.0, 1.0},
                                               ClampCase{0.0, 1.0, kNaN, 1.0}, ClampCase{-100.0, 100.0, -1e300, -100.0},
                                               ClampCase{0.0, 1.0, std::numeric_limits<double>::infinity(), 1.0},
                                               // A minimum above the maximum always gives the maximum.
                                               ClampCase{3.0, 1.0, 0.0, 1.0}, ClampCase{3.0, 1.0, 2.0, 1.0},
                                               ClampCase{3.0, 1.0, 5.0, 1.0}));

    TEST(CaptureParamTest, OutOfRangeValueChangesOnceThenOnlySets)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        CRecorder<CCaptureParam> recorder(param);

        // The parameter starts at 0 and 2.5 is stored as 1.0, which is a change, so both events
        // fire.
        param.SetValue(2.5);
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
        recorder.log.clear();

        // The comparison uses the clamped value. Comparing the raw 2.5 with 1.0 would report a
        // change on every such call.
        param.SetValue(2.5); // clamps to the stored 1.0
        EXPECT_EQ(recorder.log, (Log{"set"}));
        EXPECT_EQ(param.GetValue(), 1.0);
    }

    // Value-set reports each call, value-changed only a different result. Listeners that need
    // every write must use the former.
    TEST(CaptureParamTest, EqualValueSetsWithoutChanging)
    {
        CCaptureParam param;
        SetRange(param, -10.0, 10.0);
        param.SetValue(4.0);
        // Attached after the first 4.0, so that change is not in the log.
        CRecorder<CCaptureParam> recorder(param);

        param.SetValue(4.0);
        EXPECT_EQ(recorder.log, (Log{"set"}));

        param.SetValue(5.0);
        // The log was not cleared, so its first entry still belongs to the repeated 4.0.
        EXPECT_EQ(recorder.log, (Log{"set", "changed", "set"}));
    }

    // Within one event, listeners run in the order they were added. Between the two events,
    // changed comes first.
    TEST(CaptureParamTest, ValueChangedListenersRunBeforeValueSetListeners)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        Log log;
        // Subscribed in the opposite order, to show the order comes from the object, not from subscription.
        CLogCommand set1(log, "set1"), set2(log, "set2"), changed1(log, "changed1"), changed2(log, "changed2");
        param.GetValueSetEvent().AddListener(set1);
        param.GetValueSetEvent().AddListener(set2);
        param.GetValueChangedEvent().AddListener(changed1);
        param.GetValueChangedEvent().AddListener(changed2);

        param.SetValue(0.5);
        EXPECT_EQ(log, (Log{"changed1", "changed2", "set1", "set2"}));

        // The commands are locals declared after the parameter and die before it, so they are
        // removed by hand where no recorder does it.
        param.GetValueSetEvent().RemoveListener(set1);
        param.GetValueSetEvent().RemoveListener(set2);
        param.GetValueChangedEvent().RemoveListener(changed1);
        param.GetValueChangedEvent().RemoveListener(changed2);
    }

    TEST(CaptureParamTest, ValueChangedListenerSeesTheNewValue)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        // Starts outside the range, so 0.75 can only come from the listener's own read.
        double seen = -1.0;
        class CRead : public ICommand
        {
        public:
            CRead(CCaptureParam& p, double& out) : m_p(p), m_out(out) {}
            void Execute() override { m_out = m_p.GetValue(); }

        private:
            CCaptureParam& m_p;
            double& m_out;
        } read(param, seen);
        param.GetValueChangedEvent().AddListener(read);
        // The new value has to be stored before the event fires, or the listener would read the
        // old 0.
        param.SetValue(0.75);
        EXPECT_EQ(seen, 0.75);
        param.GetValueChangedEvent().RemoveListener(read);
    }

    // However often Capture is called, one Release ends it. Repeated calls in the same state fire
    // nothing, hence one entry of each kind in the log.
    TEST(CaptureParamTest, CaptureAndReleaseAreAFlagNotACounter)
    {
        CCaptureParam param;
        CRecorder<CCaptureParam> recorder(param);

        param.Release(); // idle: nothing
        EXPECT_TRUE(recorder.log.empty());

        param.Capture();
        param.Capture();
        EXPECT_TRUE(param.IsCaptured());
        param.Release();
        EXPECT_FALSE(param.IsCaptured());
        param.Release();
        EXPECT_EQ(recorder.log, (Log{"capture", "release"}));
    }

    TEST(CaptureParamTest, CaptureStateSurvivesValueChanges)
    {
        CCaptureParam param;
        // With the initial range of 0 to 0 both values below would be stored as 0, and no real
        // change would take place.
        SetRange(param, 0.0, 1.0);
        param.Capture();
        param.SetValue(0.3);
        param.SetValue(0.6);
        EXPECT_TRUE(param.IsCaptured());
    }

    // The default range is empty apart from 0, so a new parameter stores 0 whatever it is given.
    // This is why the other tests set a range first.
    TEST(CaptureParamTest, NewParameterHoldsTheDefaultDescriptionAndZero)
    {
        CCaptureParam param;
        const IConstParamInfo& info = param.GetInfo();
        EXPECT_EQ(info.GetType(), 2);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 0.0);
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_FALSE(param.IsCaptured());
        EXPECT_STREQ(info.GetName(), "");
    }

    TEST(CaptureParamTest, BothSidesReturnTheSameDescription)
    {
        CCaptureParam param;
        const Pellam::DataModel::IConstCaptureParam& readOnly = param;
        Pellam::DataModel::ICaptureParam& writable = param;
        EXPECT_EQ(&readOnly.GetInfo(), &writable.GetInfo());
        // The cast brings both pointers to the same base type before their addresses are compared.
        EXPECT_EQ(&readOnly.GetInfo(), static_cast<const IConstParamInfo*>(&param.GetWritableInfo()));
    }

    // A call through the interface must end in the clamping version, so 7.0 reads back as the
    // maximum 1.0.
    TEST(CaptureParamTest, SetValueThroughTheInterfaceClamps)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        Pellam::DataModel::ICaptureParam& writable = param;
        writable.SetValue(7.0);
        EXPECT_EQ(writable.GetValue(), 1.0);
    }

    TEST(CaptureParamTest, CopyOfACapturedParameterIsCapturedAndIndependent)
    {
        CCaptureParam source;
        SetRange(source, 0.0, 10.0);
        source.GetWritableInfo().SetName("Gain");
        source.SetValue(4.0);
        source.Capture();

        // The captured state, the value and the description are all copied, but the copy gets a
        // description object of its own.
        CCaptureParam copy(source);
        EXPECT_TRUE(copy.IsCaptured());
        EXPECT_EQ(copy.GetValue(), 4.0);
        EXPECT_STREQ(copy.GetInfo().GetName(), "Gain");
        EXPECT_NE(&copy.GetInfo(), &source.GetInfo());

        // Listens to the source only, so anything the copy passes on to the source would show up
        // in this log.
        CRecorder<CCaptureParam> sourceRecorder(source);
        copy.Release();
        EXPECT_FALSE(copy.IsCaptured());
        EXPECT_TRUE(source.IsCaptured());

        copy.SetValue(6.0); // the copy's range and value are its own
        EXPECT_EQ(source.GetValue(), 4.0);
        EXPECT_TRUE(sourceRecorder.log.empty());

        // The copy listens to its own description: narrowing it clamps the copy only.
        SetRange(copy, 0.0, 5.0);
        // The copy held 6.0 and is pulled to its new maximum, which shows that its own description
        // reports to it.
        EXPECT_EQ(copy.GetValue(), 5.0);
        EXPECT_EQ(source.GetValue(), 4.0);
    }

    // The parameter follows its description: a value left outside by a new limit is corrected at
    // once, without waiting for the next SetValue.
    TEST(CaptureParamTest, NarrowingTheRangePullsTheValueInside)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 10.0);
        param.SetValue(8.0);
        CRecorder<CCaptureParam> recorder(param);

        // The stored 8.0 is now above the maximum and becomes 5.0. Widening the range later does
        // not bring 8.0 back.
        param.GetWritableInfo().SetMax(5.0);
        EXPECT_EQ(param.GetValue(), 5.0);
        EXPECT_EQ(recorder.log, (Log{"changed"})); // not a SetValue: no value-set

        recorder.log.clear();
        param.GetWritableInfo().SetMax(20.0); // still inside: nothing
        param.GetWritableInfo().SetName("Renamed");
        EXPECT_EQ(param.GetValue(), 5.0);
        EXPECT_TRUE(recorder.log.empty());
    }

    TEST(CaptureParamTest, StoreValueLockedDoesNotClamp)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        // This store takes the lock itself but skips the range, so a caller has to pass a value
        // that already fits.
        param.StoreValueLocked(3.0);
        EXPECT_EQ(param.GetValue(), 3.0);
    }

    // SetValue would turn NaN into the maximum first, so only the unclamped store can bring NaN to
    // the comparison.
    TEST(CaptureParamTest, ANotANumberIsNeverStoredOverANumber)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        param.SetValue(0.5);
        CRecorder<CCaptureParam> recorder(param);
        param.StoreValueLocked(kNaN); // the unclamped store: NaN counts as equal to anything
        EXPECT_EQ(param.GetValue(), 0.5);
        EXPECT_TRUE(recorder.log.empty());
    }

    TEST(CaptureParamTest, SetAndGetOnTheAudioThreadDoNotAllocate)
    {
        CCaptureParam param;
        SetRange(param, 0.0, 1.0);
        CRecorder<CCaptureParam> recorder(param);
        // The log must not grow while allocations are counted. The loop logs 20 sets and 10
        // changes, and with capture and release that makes 32 entries, well below 64.
        recorder.log.reserve(64);
        double sum = 0.0;
        {
            PellamTest::CAllocationCounter counter;
            for (int i = 0; i < 20; ++i)
            {
                // The values rise from 0 in steps of 0.1 and are held at 1.0 from the eleventh
                // pass on, so changing, equal and clamped writes are all covered.
                param.SetValue(i * 0.1);
                sum += param.GetValue();
            }
            param.Capture();
            param.Release();
            EXPECT_EQ(counter.GetCount(), 0);
        }
        EXPECT_GT(sum, 0.0);
        // Shows that listeners really ran inside the counted section, so the zero covers
        // notification too.
        EXPECT_FALSE(recorder.log.empty());
    }

    // Guards the test above: a count of zero means something only if the counter notices an
    // allocation when there is one.
    TEST(AllocationCounterTest, CountsAllocationsOfTheScope)
    {
        PellamTest::CAllocationCounter counter;
        // Through a volatile slot, so that the compiler cannot drop the pair of calls.
        int* volatile block = new int(3);
        delete block;
        // The new and the delete together count as one, so releasing memory is not counted.
        EXPECT_EQ(counter.GetCount(), 1);
    }

    // Only the constructor turns null into an empty text. A later SetValue keeps null as null.
    TEST(CaptureStringTest, NullStartsAsANonNullEmptyText)
    {
        CCaptureString text(nullptr);
        ASSERT_NE(text.GetValue(), nullptr);
        EXPECT_STREQ(text.GetValue(), "");

        CCaptureString named("Preset 1");
        EXPECT_STREQ(named.GetValue(), "Preset 1");
    }

    TEST(CaptureStringTest, NullCanBeStoredLaterAndIsDistinctFromEmpty)
    {
        CCaptureString text(nullptr);
        CRecorder<CCaptureString> recorder(text);

        // The object holds an empty text here, and null differs from it, so the first null is a
        // change. The second null equals the stored one and only sets.
        text.SetValue(nullptr);
        EXPECT_EQ(text.GetValue(), nullptr);
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));

        recorder.log.clear();
        text.SetValue(nullptr);
        EXPECT_EQ(recorder.log, (Log{"set"}));

        recorder.log.clear();
        // Going back from null to empty is a change again, so readers must be ready for both
        // states.
        text.SetValue("");
        EXPECT_STREQ(text.GetValue(), "");
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
    }

    TEST(CaptureStringTest, HoldsItsOwnCopyAndComparesTexts)
    {
        CCaptureString text;
        char buffer[] = "Low;High";
        text.SetValue(buffer);
        EXPECT_NE(text.GetValue(), buffer);
        // The new text has eight characters like the old one, so it fits the buffer exactly. The
        // stored text must not follow this edit.
        std::strcpy(buffer, "Changed!");
        EXPECT_STREQ(text.GetValue(), "Low;High");

        CRecorder<CCaptureString> recorder(text);
        std::string same = "Low;High";
        // The same characters at another address count as equal, so texts are compared by content
        // and not by pointer.
        text.SetValue(same.c_str());
        EXPECT_EQ(recorder.log, (Log{"set"}));

        // A text taken from the stored one itself.
        text.SetValue(text.GetValue() + 4);
        // The argument pointed four characters into the stored text, past "Low;". The object must
        // finish reading it before it gives up the old buffer.
        EXPECT_STREQ(text.GetValue(), "High");
    }

    TEST(CaptureStringTest, CopyHoldsItsOwnText)
    {
        CCaptureString source("abc");
        source.Capture();
        CCaptureString copy(source);
        EXPECT_STREQ(copy.GetValue(), "abc");
        // Separate buffers are needed because each object replaces its own text. With a shared
        // one, changing the copy could pull the text from under the source.
        EXPECT_NE(copy.GetValue(), source.GetValue());
        EXPECT_TRUE(copy.IsCaptured());
        copy.SetValue("xyz");
        EXPECT_STREQ(source.GetValue(), "abc");
    }

    TEST(CaptureStringTest, StartsWithTheDescriptionDefaultBeforeTheGivenText)
    {
        // The template's initial store reads the default description, whose default text is empty, so a string
        // given to the constructor fires value-changed on a distinct copy.
        CCaptureString text("x");
        const IConstStringInfo& info = text.GetInfo();
        // The given text becomes the value only and does not replace the default in the
        // description.
        EXPECT_STREQ(info.GetDefaultValue(), "");
        EXPECT_STREQ(text.GetValue(), "x");
    }

    // A recursive lock that records how deep it is held, so listeners can tell whether they run under it.
    class CDepthLock : public Pellam::Core::ILock
    {
    public:
        // Depth is the current nesting and falls again on unlock, while locks counts every
        // acquisition. Nothing blocks here, so this lock suits a single thread only.
        void Lock() override
        {
            ++depth;
            ++locks;
        }
        void Unlock() override { --depth; }

        int depth = 0;
        int locks = 0;
    };

    // Uses the capture template directly with a lock supplied from outside. The lock is passed as
    // a pointer, so it has to outlive the object.
    class CLockedParam
        : public Pellam::DataModel::TCaptureObject<IConstParamInfo, CParamInfo, Pellam::Core::CEventProvider>
    {
    public:
        explicit CLockedParam(Pellam::Core::ILock* lock) : TCaptureObject(lock) {}
    };

    class CDepthProbe : public ICommand
    {
    public:
        explicit CDepthProbe(const CDepthLock& lock) : m_lock(lock) {}
        // Notes the depth at the moment of the call, because after the setter returns the lock is
        // free again and the depth reads 0.
        void Execute() override { depths.push_back(m_lock.depth); }
        std::vector<int> depths;

    private:
        const CDepthLock& m_lock;
    };

    // Listeners run while the lock is held, so they should be short and must not wait for another
    // thread that needs the same lock.
    TEST(CaptureObjectLockTest, ListenersRunUnderTheLockAndEveryChangeUnlocks)
    {
        CDepthLock lock;
        CLockedParam param(&lock);
        EXPECT_EQ(lock.locks, 0); // construction stores without locking
        CDepthProbe probe(lock);
        param.GetValueChangedEvent().AddListener(probe);
        param.GetValueSetEvent().AddListener(probe);
        param.GetCaptureEvent().AddListener(probe);
        param.GetReleaseEvent().AddListener(probe);

        param.SetValue(2.0); // no clamping in the template itself
        param.Capture();
        param.Release();
        param.StoreValueLocked(3.0);
        // Four calls give five notifications, since SetValue fires changed and set under a single
        // lock. A depth of 1 each time also shows that the calls do not lock twice.
        EXPECT_EQ(probe.depths, (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_EQ(lock.depth, 0);
        EXPECT_EQ(lock.locks, 4);

        (void)param.GetValue();
        (void)param.IsCaptured();
        param.StoreValue(4.0); // no lock of its own
        // Neither the two reads nor StoreValue add to the count, so code that needs protection
        // around them has to take the lock itself.
        EXPECT_EQ(lock.locks, 4);

        // The copy works without any lock, so it must be guarded separately if threads share it.
        CLockedParam copy(param);
        copy.SetValue(9.0); // the lock is not copied
        EXPECT_EQ(lock.locks, 4);
        EXPECT_EQ(copy.GetValue(), 9.0);

        param.GetValueChangedEvent().RemoveListener(probe);
        param.GetValueSetEvent().RemoveListener(probe);
        param.GetCaptureEvent().RemoveListener(probe);
        param.GetReleaseEvent().RemoveListener(probe);
    }

    // Values held by reference keep their own clone.
    struct SameObject
    {
        // Compares addresses only and does not look into either object. Two equal functions at
        // different addresses therefore count as different.
        bool operator()(const Pellam::Math::IFunction* held, const Pellam::Math::IFunction& candidate) const
        {
            return held == &candidate;
        }
    };

    TEST(ValueTest, ReferenceValuesAreHeldAsOwnedClones)
    {
        using Square = Pellam::Math::TFunction<&Pellam::Math::FunctionsLibrary::Square>;
        // A reference type as the value makes the holder keep an object behind a pointer, and the
        // last argument decides when a new one counts as a change.
        Pellam::Core::TValue<const Pellam::Math::IFunction&, Pellam::Core::CEventProvider, SameObject> value;
        Log log;
        CLogCommand changed(log, "changed");
        value.GetValueChangedEvent().AddListener(changed);

        const Pellam::Math::IFunction& shared = Square::GetStaticInstance();
        value.SetValue(shared);
        // The shared instance belongs to its class, so the holder keeps a clone with the same
        // behaviour: 3.0 still gives 9.0.
        EXPECT_NE(&value.GetValue(), &shared);
        EXPECT_EQ(value.GetValue().Evaluate(3.0), 9.0);
        EXPECT_TRUE(value.IsOwned());

        value.SetValue(value.GetValue()); // the held object itself: nothing
        // The single entry comes from the first SetValue. Cloning the held object onto itself
        // would have added a second one.
        EXPECT_EQ(log.size(), 1u);

        Square borrowed;
        // False leaves ownership with the caller, so the pointer is kept without cloning. The
        // local object dies before the holder, which must not delete it.
        value.SetPointer(&borrowed, false);
        EXPECT_EQ(&value.GetValue(), &borrowed);
        value.SetPointer(&borrowed, false);
        // Setting the same pointer twice notifies once, which with the entry for the clone makes
        // two.
        EXPECT_EQ(log.size(), 2u);
        value.GetValueChangedEvent().RemoveListener(changed);
    }
} // namespace CaptureObjectTest
