#include "Pellam/Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/System/CCriticalSection.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Pellam::Audio::Plugin
{
    namespace MTCaptureObjectFactoryTest
    {
        using Audio::Plugin::CMTCaptureCurveFactory;
        using Audio::Plugin::CMTCaptureCustomPropertyFactory;
        using Audio::Plugin::CMTCaptureStringFactory;
        using Audio::Plugin::CMTCaptureSurfaceFactory;
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CStringInfo;
        using DataModel::Objects::IConstCurveInfo;
        using DataModel::Objects::IConstStringInfo;
        using DataModel::Objects::IDynamicPropertyValue;

        int& LiveObjects()
        {
            static int count = 0;
            return count;
        }

        class CLiveFunction : public Math::CConstantFunction
        {
        public:
            explicit CLiveFunction(double value = 0.0) : CConstantFunction(value) { ++LiveObjects(); }
            CLiveFunction(const CLiveFunction& other) : CConstantFunction(other) { ++LiveObjects(); }
            ~CLiveFunction() override { --LiveObjects(); }
            Math::IFunction* Clone() const override { return new CLiveFunction(*this); }
        };

        class CLiveSurface : public virtual Math::IBinaryFunction
        {
        public:
            explicit CLiveSurface(double value = 0.0) : m_Value(value) { ++LiveObjects(); }
            CLiveSurface(const CLiveSurface& other) : m_Value(other.m_Value) { ++LiveObjects(); }
            ~CLiveSurface() override { --LiveObjects(); }
            double Evaluate(double, double) const override { return m_Value; }
            IBinaryFunction* Clone() const override { return new CLiveSurface(*this); }
            const char* GetTypeName() const override { return "CLiveSurface"; }
            bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
            bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

        private:
            double m_Value;
        };

        // Equal by content, so that a distinct object can still be an equal value.
        class CLiveProperty : public virtual IDynamicPropertyValue
        {
        public:
            static constexpr const char* s_ClassID = "{F3A1D7A2-5C55-4C1C-9E0B-7D7E1B7B6A01}";

            explicit CLiveProperty(int value = 0) : m_Value(value) { ++LiveObjects(); }
            CLiveProperty(const CLiveProperty& other) : m_Value(other.m_Value) { ++LiveObjects(); }
            ~CLiveProperty() override { --LiveObjects(); }
            const void* GetInterface(const char* id) const override { return IsClass(id) ? this : nullptr; }
            void* GetInterface(const char* id) override { return IsClass(id) ? this : nullptr; }
            IDynamicPropertyValue* Clone() const override { return new CLiveProperty(*this); }
            bool IsEqual(const IDynamicPropertyValue& other) const override
            {
                const auto* same = static_cast<const CLiveProperty*>(other.GetInterface(s_ClassID));
                return same != nullptr && same->m_Value == m_Value;
            }
            const char* GetTypeName() const override { return s_ClassID; }
            bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
            bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
            int m_Value;

        private:
            static bool IsClass(const char* id) { return id != nullptr && std::strcmp(id, s_ClassID) == 0; }
        };

        // Records how deep the lock is held at each notification.
        class CDepthLock : public Core::ILock
        {
        public:
            void Lock() override { ++m_Depth, ++m_Locks; }
            void Unlock() override { --m_Depth; }
            int m_Depth = 0;
            int m_Locks = 0;
        };

        class CListener : public Core::ICommand
        {
        public:
            CListener(Core::IEventProvider& event, std::function<void()> onNotify = {})
                : m_Event(event), m_OnNotify(std::move(onNotify))
            {
                m_Event.AddListener(*this);
            }
            ~CListener() override { m_Event.RemoveListener(*this); }
            void Execute() override
            {
                ++m_Count;
                if (m_OnNotify)
                    m_OnNotify();
            }
            int m_Count = 0;

        private:
            Core::IEventProvider& m_Event;
            std::function<void()> m_OnNotify;
        };

        template <class I> class CInfos : public Containers::IConstVector<I>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_Items.size()); }
            const I& GetItem(int index) const override { return *m_Items[index]; }
            std::vector<std::unique_ptr<I>> m_Items;
        };

        template <class T> class CValues : public Containers::IConstValueVector<T>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_Items.size()); }
            T GetValue(int index) const override { return m_Items[index]; }
            std::vector<T> m_Items;
        };

        template <class X> class CObjectValues : public Containers::IConstValueVector<const X&>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_Items.size()); }
            const X& GetValue(int index) const override { return *m_Items[index]; }
            std::vector<const X*> m_Items;
        };

        class LiveObjectsTest : public ::testing::Test
        {
        protected:
            void SetUp() override { m_Start = LiveObjects(); }
            void TearDown() override { EXPECT_EQ(LiveObjects(), m_Start) << "an object leaked or was freed twice"; }
            int m_Start = 0;
        };

        std::string Text(const char* text)
        {
            return text == nullptr ? "<null>" : text;
        }

        // ---- strings ----

        struct StringSetCase
        {
            const char* held;
            const char* set;
            bool changes;
        };

        class StringSetValueTest : public ::testing::TestWithParam<StringSetCase>
        {};

        TEST_P(StringSetValueTest, StoresOnlyChangesButAlwaysFlagsAndNotifies)
        {
            const StringSetCase& c = GetParam();
            CMTCaptureStringFactory factory;
            CDepthLock lock;
            factory.SetLock(&lock);
            factory.SetBorrowedValue(c.held);
            factory.ClearNewValue();

            CListener held(factory.GetHeldValueEvent(), [&] { EXPECT_EQ(lock.m_Depth, 1); });
            CListener changed(factory.GetValueChangedEvent(), [&] { EXPECT_EQ(lock.m_Depth, 0); });
            factory.SetValue(c.set);

            EXPECT_EQ(held.m_Count, c.changes ? 1 : 0);
            EXPECT_EQ(changed.m_Count, 1);
            EXPECT_TRUE(factory.HasNewValue());
            std::unique_ptr<char[]> copy(factory.CreateValue());
            EXPECT_EQ(Text(copy.get()), Text(c.changes ? c.set : c.held));
            if (copy != nullptr)
            {
                EXPECT_NE(copy.get(), c.set);
            }
            EXPECT_EQ(lock.m_Depth, 0);
        }

        INSTANTIATE_TEST_SUITE_P(Cases, StringSetValueTest,
                                 ::testing::Values(StringSetCase{nullptr, nullptr, false},
                                                   StringSetCase{"", nullptr, true}, StringSetCase{nullptr, "", true},
                                                   StringSetCase{"abc", "abc", false},
                                                   StringSetCase{"abc", "abd", true}));

        TEST(MTCaptureStringFactoryTest, FreshFactoryHoldsNullAndHasBlankDescription)
        {
            CMTCaptureStringFactory factory;
            EXPECT_EQ(factory.CreateValue(), nullptr);
            EXPECT_TRUE(factory.HasNewValue());
            EXPECT_FALSE(factory.IsCaptured());
            EXPECT_EQ(Text(factory.GetInfo().GetDefaultValue()), Text(CStringInfo().GetDefaultValue()));
        }

        TEST(MTCaptureStringFactoryTest, BorrowedTextIsReadInPlaceAndNeverFreed)
        {
            char text[] = "one";
            {
                CMTCaptureStringFactory factory;
                factory.SetBorrowedValue(text);
                std::memcpy(text, "two", 4);
                std::unique_ptr<char[]> copy(factory.CreateValue());
                EXPECT_STREQ(copy.get(), "two");
                factory.SetValue("three");
                factory.SetBorrowedValue(text);
            }
            EXPECT_STREQ(text, "two");
        }

        // ---- objects ----

        class MTCaptureCurveFactoryTest : public LiveObjectsTest
        {};

        TEST_F(MTCaptureCurveFactoryTest, SameObjectIsNoChangeButOtherEqualFunctionIsCloned)
        {
            CLiveFunction dsp(2.0);
            CLiveFunction same(2.0);
            CLiveFunction other(3.0);
            CMTCaptureCurveFactory factory;
            factory.SetBorrowedValue(dsp);
            factory.ClearNewValue();
            CListener held(factory.GetHeldValueEvent());
            CListener changed(factory.GetValueChangedEvent());

            const int live = LiveObjects();
            factory.SetValue(dsp);
            EXPECT_EQ(LiveObjects(), live);
            EXPECT_EQ(held.m_Count, 0);
            EXPECT_EQ(changed.m_Count, 1);
            EXPECT_TRUE(factory.HasNewValue());

            factory.SetValue(same);
            EXPECT_EQ(LiveObjects(), live + 1);
            EXPECT_EQ(held.m_Count, 1);
            EXPECT_EQ(changed.m_Count, 2);

            // A second different set replaces the owned clone.
            factory.SetValue(other);
            EXPECT_EQ(LiveObjects(), live + 1);
            std::unique_ptr<Math::IFunction> copy(factory.CreateValue());
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy.get(), &other);
            EXPECT_EQ(copy->Evaluate(0.0), 3.0);
        }

        TEST_F(MTCaptureCurveFactoryTest, BorrowingAgainFreesTheOwnedCopyAndFiresNoHeldEventForTheSameObject)
        {
            CLiveFunction dsp(1.0);
            CLiveFunction input(5.0);
            CMTCaptureCurveFactory factory;
            factory.SetBorrowedValue(dsp);
            CListener held(factory.GetHeldValueEvent());

            factory.ClearNewValue();
            factory.SetBorrowedValue(dsp);
            EXPECT_EQ(held.m_Count, 0);
            EXPECT_TRUE(factory.HasNewValue());

            const int live = LiveObjects();
            factory.SetValue(input);
            EXPECT_EQ(LiveObjects(), live + 1);
            factory.SetBorrowedValue(dsp);
            EXPECT_EQ(LiveObjects(), live);
            EXPECT_EQ(held.m_Count, 2);
        }

        TEST_F(MTCaptureCurveFactoryTest, DestructionFreesOwnedValuesOnlyAndFreshFactoryGivesNoCopy)
        {
            CLiveFunction dsp(1.0);
            {
                CMTCaptureCurveFactory factory;
                EXPECT_EQ(factory.CreateValue(), nullptr);
                EXPECT_STREQ(factory.GetInfo().GetName(), "");
                factory.SetBorrowedValue(dsp);
            }
            EXPECT_EQ(dsp.Evaluate(0.0), 1.0);
            {
                CMTCaptureCurveFactory factory;
                factory.SetValue(dsp);
            }
        }

        class MTCaptureObjectKindsTest : public LiveObjectsTest
        {};

        TEST_F(MTCaptureObjectKindsTest, SurfacesCompareByIdentity)
        {
            CLiveSurface dsp(1.0);
            CLiveSurface same(1.0);
            CMTCaptureSurfaceFactory factory;
            factory.SetBorrowedValue(dsp);
            CListener held(factory.GetHeldValueEvent());
            factory.SetValue(dsp);
            EXPECT_EQ(held.m_Count, 0);
            factory.SetValue(same);
            EXPECT_EQ(held.m_Count, 1);
            std::unique_ptr<Math::IBinaryFunction> copy(factory.CreateValue());
            EXPECT_EQ(copy->Evaluate(0.0, 0.0), 1.0);
        }

        TEST_F(MTCaptureObjectKindsTest, CustomPropertiesCompareByTheirOwnTest)
        {
            CMTCaptureCustomPropertyFactory factory;
            CListener held(factory.GetHeldValueEvent());
            CListener changed(factory.GetValueChangedEvent());
            CLiveProperty first(1);
            factory.SetValue(first); // nothing held: never equal
            EXPECT_EQ(held.m_Count, 1);

            const int live = LiveObjects();
            CLiveProperty equal(1);
            factory.SetValue(equal);
            EXPECT_EQ(held.m_Count, 1);
            EXPECT_EQ(LiveObjects(), live + 1);

            CLiveProperty different(2);
            factory.SetValue(different);
            EXPECT_EQ(held.m_Count, 2);
            EXPECT_EQ(changed.m_Count, 3);
            std::unique_ptr<IDynamicPropertyValue> copy(factory.CreateValue());
            EXPECT_TRUE(copy->IsEqual(different));
            EXPECT_NE(copy.get(), &different);

            // Borrowing an equal object moves to it without a held-value event.
            factory.SetBorrowedValue(equal);
            factory.SetBorrowedValue(CLiveProperty(1));
            EXPECT_EQ(held.m_Count, 3);
        }

        TEST(MTCaptureObjectFactoryCaptureTest, CaptureAndReleaseFireOnlyOnChanges)
        {
            CMTCaptureCurveFactory factory;
            Core::ICapture& capture = factory;
            CListener captured(capture.GetCaptureEvent());
            CListener released(capture.GetReleaseEvent());
            capture.Release();
            EXPECT_EQ(released.m_Count, 0);
            capture.Capture();
            capture.Capture();
            EXPECT_EQ(captured.m_Count, 1);
            EXPECT_TRUE(capture.IsCaptured());
            capture.Release();
            capture.Release();
            EXPECT_EQ(released.m_Count, 1);
            EXPECT_FALSE(capture.IsCaptured());
        }

        TEST(MTCaptureObjectFactoryLockTest, LockForwardsOnlyWhenSet)
        {
            CMTCaptureStringFactory factory;
            Core::ILock& asLock = factory;
            asLock.Lock();
            asLock.Unlock();
            CDepthLock lock;
            factory.SetLock(&lock);
            asLock.Lock();
            EXPECT_EQ(lock.m_Depth, 1);
            asLock.Unlock();
            delete[] factory.CreateValue();
            factory.ClearNewValue();
            EXPECT_EQ(lock.m_Locks, 3);
            EXPECT_EQ(lock.m_Depth, 0);
        }

        // ---- collections ----

        class MTCaptureObjectFactoriesTest : public LiveObjectsTest
        {};

        TEST_F(MTCaptureObjectFactoriesTest, EmptyDescriptionListAllocatesNothing)
        {
            CInfos<IConstCurveInfo> infos;
            CObjectValues<Math::IFunction> values;
            PellamTest::CAllocationCounter counter;
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstCurveInfo, CCurveInfo> factories(infos, values,
                                                                                                 nullptr);
            EXPECT_EQ(factories.GetCount(), 0);
            EXPECT_EQ(counter.GetCount(), 0);
        }

        TEST_F(MTCaptureObjectFactoriesTest, ElementsTakeDescriptionsBorrowValuesAndShareTheLock)
        {
            CInfos<IConstCurveInfo> infos;
            CObjectValues<Math::IFunction> values;
            std::vector<std::unique_ptr<CLiveFunction>> dsp;
            for (int i = 0; i < 3; ++i)
            {
                infos.m_Items.push_back(std::make_unique<CCurveInfo>(("Curve " + std::to_string(i)).c_str(), "d"));
                dsp.push_back(std::make_unique<CLiveFunction>(i));
                values.m_Items.push_back(dsp.back().get());
            }
            CDepthLock lock;
            const int live = LiveObjects();
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstCurveInfo, CCurveInfo> factories(infos, values, &lock);
            EXPECT_EQ(LiveObjects(), live);
            ASSERT_EQ(factories.GetCount(), 3);
            for (int i = 0; i < 3; ++i)
            {
                const auto& element = std::as_const(factories).GetItem(i);
                EXPECT_EQ(std::string(element.GetInfo().GetName()), "Curve " + std::to_string(i));
                EXPECT_FALSE(factories.GetFactory(i).IsCaptured());
                EXPECT_TRUE(factories.GetFactory(i).HasNewValue());
                std::unique_ptr<Math::IFunction> copy(element.CreateValue());
                EXPECT_EQ(copy->Evaluate(0.0), i);
            }
            EXPECT_EQ(lock.m_Locks, 3);
        }

        TEST_F(MTCaptureObjectFactoriesTest, StringElementsAcceptNullTexts)
        {
            CInfos<IConstStringInfo> infos;
            CValues<const char*> values;
            infos.m_Items.push_back(std::make_unique<CStringInfo>("a"));
            infos.m_Items.push_back(std::make_unique<CStringInfo>("b"));
            values.m_Items = {nullptr, "text"};
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstStringInfo, CStringInfo> factories(infos, values,
                                                                                                   nullptr);
            EXPECT_EQ(factories.GetItem(0).CreateValue(), nullptr);
            std::unique_ptr<char[]> copy(factories.GetItem(1).CreateValue());
            EXPECT_STREQ(copy.get(), "text");
        }

        // The DSP side's update: re-point under the output lock, then flag and notify. It runs on the audio thread.
        template <class Factories, class Values>
        void PublishOutputs(Factories& factories, const Values& values, Core::ILock& lock)
        {
            lock.Lock();
            for (int i = 0; i < factories.GetCount(); ++i)
                factories.GetFactory(i).SetBorrowedValue(values.GetValue(i));
            lock.Unlock();
            for (int i = 0; i < factories.GetCount(); ++i)
            {
                auto& factory = factories.GetFactory(i);
                if (factory.HasNewValue())
                {
                    factory.ClearNewValue();
                    factory.NotifyValueChanged();
                }
            }
        }

        TEST_F(MTCaptureObjectFactoriesTest, PublishingOutputsAllocatesNothing)
        {
            System::CCriticalSection lock;
            CInfos<IConstCurveInfo> curveInfos;
            CObjectValues<Math::IFunction> curves;
            CLiveFunction first(1.0);
            CLiveFunction second(2.0);
            curveInfos.m_Items.push_back(std::make_unique<CCurveInfo>("c"));
            curves.m_Items.push_back(&first);
            CInfos<IConstStringInfo> stringInfos;
            CValues<const char*> strings;
            stringInfos.m_Items.push_back(std::make_unique<CStringInfo>("s"));
            strings.m_Items.push_back("one");

            Audio::Plugin::TConstMTCaptureObjectFactories<IConstCurveInfo, CCurveInfo> curveFactories(curveInfos,
                                                                                                      curves, &lock);
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstStringInfo, CStringInfo> stringFactories(
                stringInfos, strings, &lock);
            CListener curveListener(curveFactories.GetItem(0).GetValueChangedEvent());
            CListener stringListener(stringFactories.GetItem(0).GetValueChangedEvent());
            // An owned copy must go before the audio thread re-points, which would otherwise free it there.
            curveFactories.GetFactory(0).SetValue(second);
            curveFactories.GetFactory(0).SetBorrowedValue(first);

            curves.m_Items[0] = &second;
            strings.m_Items[0] = "two";
            {
                PellamTest::CAllocationCounter counter;
                PublishOutputs(curveFactories, curves, lock);
                PublishOutputs(stringFactories, strings, lock);
                PublishOutputs(curveFactories, curves, lock);
                EXPECT_EQ(counter.GetCount(), 0);
            }
            EXPECT_EQ(curveListener.m_Count, 3);
            EXPECT_EQ(stringListener.m_Count, 1);
            EXPECT_FALSE(curveFactories.GetFactory(0).HasNewValue());
        }

        // The audio side rewrites its own objects in place and re-points under the output lock while the interface
        // side copies; a copy must never see a half-written object.
        TEST(MTCaptureObjectFactoriesStressTest, CopiesNeverSeeAnUpdateInProgress)
        {
            constexpr int kRounds = 20000;
            System::CCriticalSection lock;
            CInfos<IConstCurveInfo> curveInfos;
            CObjectValues<Math::IFunction> curves;
            Math::CConstantFunction dspCurve(0.0);
            curveInfos.m_Items.push_back(std::make_unique<CCurveInfo>("c"));
            curves.m_Items.push_back(&dspCurve);
            CInfos<IConstStringInfo> stringInfos;
            CValues<const char*> strings;
            char dspText[] = "aaaaaaaa";
            stringInfos.m_Items.push_back(std::make_unique<CStringInfo>("s"));
            strings.m_Items.push_back(dspText);
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstCurveInfo, CCurveInfo> curveFactories(curveInfos,
                                                                                                      curves, &lock);
            Audio::Plugin::TConstMTCaptureObjectFactories<IConstStringInfo, CStringInfo> stringFactories(
                stringInfos, strings, &lock);
            std::atomic<int> notified{0};
            CListener listener(curveFactories.GetItem(0).GetValueChangedEvent(), [&] { ++notified; });

            std::atomic<bool> done{false};
            std::thread audio([&] {
                for (int round = 1; round <= kRounds; ++round)
                {
                    lock.Lock();
                    dspCurve.SetValue(round);
                    std::memset(dspText, round % 2 == 0 ? 'a' : 'b', sizeof(dspText) - 1);
                    lock.Unlock();
                    PublishOutputs(curveFactories, curves, lock);
                    PublishOutputs(stringFactories, strings, lock);
                }
                done = true;
            });

            int lastSeen = 0;
            int reads = 0;
            while (!done || reads == 0)
            {
                std::unique_ptr<Math::IFunction> curve(curveFactories.GetItem(0).CreateValue());
                const int seen = static_cast<int>(curve->Evaluate(0.0));
                EXPECT_GE(seen, lastSeen);
                lastSeen = seen;
                std::unique_ptr<char[]> text(stringFactories.GetItem(0).CreateValue());
                const std::string copy(text.get());
                EXPECT_TRUE(copy == "aaaaaaaa" || copy == "bbbbbbbb") << copy;
                (void)curveFactories.GetFactory(0).HasNewValue();
                curveFactories.GetFactory(0).Capture();
                curveFactories.GetFactory(0).Release();
                ++reads;
            }
            audio.join();
            EXPECT_EQ(notified.load(), kRounds);
            std::unique_ptr<Math::IFunction> last(curveFactories.GetItem(0).CreateValue());
            EXPECT_EQ(last->Evaluate(0.0), kRounds);
        }
    } // namespace MTCaptureObjectFactoryTest
} // namespace Pellam::Audio::Plugin
