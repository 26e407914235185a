/*
 * Checks how the string, curve and custom property factories store, replace and free
 * reference-counted values. SetValue copies its argument, while AdoptValue takes over a heap
 * object; a replaced value goes to a list and is freed by a sweep once no reader refers to it.
 * Helper objects count themselves in one shared atomic, which lets the fixture tell how many
 * copies remain. SetOwnerThread limits freeing to the calling thread, and the last test runs a
 * reader against a writer.
 */
#include "Pellam/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/System/CCriticalSection.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Pellam::Audio::Plugin
{
    namespace MTRefCountCaptureObjectFactoryTest
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CCustomPropertyInfo;
        using DataModel::Objects::CStringInfo;
        using DataModel::Objects::IConstCurveInfo;
        using DataModel::Objects::IConstCustomPropertyInfo;
        using DataModel::Objects::IConstStringInfo;
        using DataModel::Objects::IDynamicPropertyValue;

        // Number of CLiveFunction and CLiveProperty objects that exist now. It is atomic because
        // some tests create and destroy such objects on a second thread.
        std::atomic<int> g_LiveObjects{0};

        // A constant function that is counted while it lives. Clone goes through the copy
        // constructor, so that one must count too, or destroying a clone would subtract an object
        // that was not added.
        class CLiveFunction : public Math::CConstantFunction
        {
        public:
            explicit CLiveFunction(double value = 0.0) : CConstantFunction(value) { ++g_LiveObjects; }
            CLiveFunction(const CLiveFunction& other) : CConstantFunction(other) { ++g_LiveObjects; }
            ~CLiveFunction() override { --g_LiveObjects; }
            Math::IFunction* Clone() const override { return new CLiveFunction(*this); }
        };

        // Equal by content, so that a distinct object can still be an equal value.
        class CLiveProperty : public virtual IDynamicPropertyValue
        {
        public:
            static constexpr const char* s_ClassID = "{0B7C2E55-9A3D-4C8E-8F21-3D5A7E9C1B42}";

            explicit CLiveProperty(int value = 0) : m_Value(value) { ++g_LiveObjects; }
            CLiveProperty(const CLiveProperty& other) : m_Value(other.m_Value) { ++g_LiveObjects; }
            ~CLiveProperty() override { --g_LiveObjects; }
            const void* GetInterface(const char* id) const override { return IsClass(id) ? this : nullptr; }
            void* GetInterface(const char* id) override { return IsClass(id) ? this : nullptr; }
            IDynamicPropertyValue* Clone() const override { return new CLiveProperty(*this); }
            // GetInterface hands out a CLiveProperty pointer as void, so the cast back must name
            // exactly that type; with the virtual base, the interface part may lie at another
            // address. An object that answers null to this id is unequal. CLiveProperty(5) equals
            // another CLiveProperty(5) but not CLiveProperty(6).
            bool IsEqual(const IDynamicPropertyValue& other) const override
            {
                const auto* same = static_cast<const CLiveProperty*>(other.GetInterface(s_ClassID));
                return same != nullptr && same->m_Value == m_Value;
            }
            const char* GetTypeName() const override { return s_ClassID; }
            // Both stream methods report success without touching the stream, so m_Value is not
            // carried over.
            bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
            bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
            int m_Value;

        private:
            static bool IsClass(const char* id) { return id != nullptr && std::strcmp(id, s_ClassID) == 0; }
        };

        // Counts how often it is taken but excludes nobody, so it suits only single-threaded
        // tests.
        class CCountingLock : public Core::ILock
        {
        public:
            void Lock() override { ++m_Locks; }
            void Unlock() override {}
            int m_Locks = 0;
        };

        // Counts notifications from construction to destruction. The event must outlive it, so the
        // factory is declared first: locals are destroyed in reverse order.
        class CListener : public Core::ICommand
        {
        public:
            explicit CListener(Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(*this); }
            ~CListener() override { m_Event.RemoveListener(*this); }
            void Execute() override { ++m_Count; }
            int m_Count = 0;

        private:
            Core::IEventProvider& m_Event;
        };

        // Owns its descriptions. m_Items is public so that a test can fill it, and clear it to
        // destroy them at a chosen moment.
        template <class I> class CInfos : public Containers::IConstVector<I>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_Items.size()); }
            const I& GetItem(int index) const override { return *m_Items[index]; }
            std::vector<std::unique_ptr<I>> m_Items;
        };

        // Measures live objects against the count at the start of the test, so earlier leftovers
        // do not shift the expected numbers.
        class CLiveFixture : public ::testing::Test
        {
        protected:
            void SetUp() override { m_Start = g_LiveObjects.load(); }
            int Live() const { return g_LiveObjects.load() - m_Start; }

        private:
            int m_Start = 0;
        };

        // Returns a new[] copy including the terminator, 4 characters for "pan". AdoptValue takes
        // ownership, so the tests do not delete it.
        char* NewText(const char* text)
        {
            char* buffer = new char[std::strlen(text) + 1];
            std::strcpy(buffer, text);
            return buffer;
        }

        // The count runs 1 for the first empty text, 2 for null, 3 for "gain" and 4 for "pan"; the
        // repeated empty text and the adopted second "gain" add nothing.
        TEST(MTRefCountStringFactory, NotifiesOnlyRealChangesAndNeverHoldsNull)
        {
            CMTRefCountStringFactory factory;
            CListener listener(factory.GetValueChangedEvent());
            factory.SetValue("");
            EXPECT_EQ(listener.m_Count, 1);
            factory.SetValue("");
            EXPECT_EQ(listener.m_Count, 1);

            // Null never equals a text, so it stores a new item with the empty text.
            Core::IRefCountItem<const char*>* before = factory.GetValueItem();
            // Only the address of the old item is compared below. No reference was taken on it, so
            // it must not be read after this call.
            factory.SetValue(nullptr);
            EXPECT_EQ(listener.m_Count, 2);
            EXPECT_NE(factory.GetValueItem(), before);
            ASSERT_NE(factory.GetValueItem()->GetValue(), nullptr);
            EXPECT_STREQ(factory.GetValueItem()->GetValue(), "");
            char* copy = factory.CreateValue();
            ASSERT_NE(copy, nullptr);
            EXPECT_STREQ(copy, "");
            delete[] copy;

            const char* text = "gain";
            factory.SetValue(text);
            EXPECT_NE(factory.GetValueItem()->GetValue(), text);
            EXPECT_STREQ(factory.GetValueItem()->GetValue(), "gain");

            // An equal adopted text never becomes current and is freed by the sweep (LeakSanitizer checks).
            Core::IRefCountItem<const char*>* current = factory.GetValueItem();
            factory.AdoptValue(NewText("gain"));
            EXPECT_EQ(factory.GetValueItem(), current);
            EXPECT_EQ(listener.m_Count, 3);
            factory.AdoptValue(NewText("pan"));
            EXPECT_STREQ(factory.GetValueItem()->GetValue(), "pan");
            EXPECT_EQ(listener.m_Count, 4);
        }

        // Unlike strings, curves are not compared by content: both functions evaluate to 1.0, yet
        // setting the second notifies again and stores a new clone.
        TEST_F(CLiveFixture, CurveStoresACloneOfAnyOtherObject)
        {
            {
                CMTRefCountCurveFactory factory;
                CListener listener(factory.GetValueChangedEvent());
                CLiveFunction first(1.0);
                CLiveFunction same(1.0);
                factory.SetValue(first);
                factory.SetValue(same);
                EXPECT_EQ(listener.m_Count, 2);
                EXPECT_NE(&factory.GetValueItem()->GetValue(), &same);
                // The value held is equal only to itself.
                factory.SetValue(factory.GetValueItem()->GetValue());
                EXPECT_EQ(listener.m_Count, 2);
                // Only the current clone and the caller's two objects remain: the first clone was swept.
                EXPECT_EQ(Live(), 3);
                std::unique_ptr<Math::IFunction> copy(factory.CreateValue());
                EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 1.0);
            }
            EXPECT_EQ(Live(), 0);
        }

        // An adopted object belongs to the factory even when it equals the current value and does
        // not replace it. Which thread sweeps decides when it is freed.
        TEST_F(CLiveFixture, EqualAdoptedPropertyIsRetiredAndFreedAtTheNextSweep)
        {
            CMTRefCountCustomPropertyFactory factory;
            CListener listener(factory.GetValueChangedEvent());
            factory.AdoptValue(*new CLiveProperty(5));
            EXPECT_EQ(listener.m_Count, 1);
            Core::IRefCountItem<const IDynamicPropertyValue&>* current = factory.GetValueItem();
            current->AddRef();

            factory.AdoptValue(*new CLiveProperty(5));
            EXPECT_EQ(listener.m_Count, 1);
            EXPECT_EQ(factory.GetValueItem(), current);
            // The equal object was freed by that setter's own sweep.
            EXPECT_EQ(Live(), 1);

            // From here only this thread's sweeps free. The adopt on the other thread leaves its
            // equal object on the list, hence 2 live objects: the current and the retired one.
            factory.SetOwnerThread();
            std::thread other([&] { factory.AdoptValue(*new CLiveProperty(5)); });
            other.join();
            EXPECT_EQ(Live(), 2);
            factory.CollectGarbage();
            EXPECT_EQ(Live(), 1);
            current->Release();
        }

        TEST_F(CLiveFixture, RetiredItemLivesWhileReferencedAndFallsAtTheFirstSweepAfter)
        {
            CMTRefCountCurveFactory factory;
            factory.SetValue(CLiveFunction(1.0));
            Core::IRefCountItem<const Math::IFunction&>* held = factory.GetValueItem();
            held->AddRef();
            factory.SetValue(CLiveFunction(2.0));
            // Each sweep must skip the retired item, because a reader still refers to it. The 2
            // live objects are the held 1.0 and the current 2.0.
            for (int i = 0; i < 3; ++i)
                factory.CollectGarbage();
            EXPECT_EQ(Live(), 2);
            EXPECT_DOUBLE_EQ(held->GetValue().Evaluate(0.0), 1.0);
            // The reader's release leaves the list's reference: it never frees.
            EXPECT_EQ(held->Release(), 1);
            EXPECT_EQ(Live(), 2);
            factory.CollectGarbage();
            EXPECT_EQ(Live(), 1);
        }

        TEST_F(CLiveFixture, OwnerThreadAloneFrees)
        {
            CMTRefCountCurveFactory factory;
            factory.SetValue(CLiveFunction(0.0));
            factory.SetOwnerThread();
            std::thread writer([&] {
                for (int i = 1; i <= 4; ++i)
                    factory.SetValue(CLiveFunction(i));
                // A sweep on the writer thread frees nothing either: the retired 0, 1, 2 and 3
                // plus the current 4 make 5 after the join. The owner's sweep then leaves only the
                // 4.
                factory.CollectGarbage();
            });
            writer.join();
            EXPECT_EQ(Live(), 5);
            factory.CollectGarbage();
            EXPECT_EQ(Live(), 1);
        }

        class CRecordingCommand : public Core::TIArgCommand<Math::IFunction*>
        {
        public:
            CRecordingCommand(CMTRefCountCurveFactory& factory, std::vector<Math::IFunction*>& seen)
                : m_Factory(factory), m_Seen(seen)
            {}
            // Runs inside SetValue, after the copy is made and before it becomes current, so
            // GetValueItem still answers the previous item.
            void Execute(Math::IFunction* copy) override
            {
                // Not yet current when the command sees it.
                EXPECT_NE(&m_Factory.GetValueItem()->GetValue(), copy);
                m_Seen.push_back(copy);
            }

        private:
            CMTRefCountCurveFactory& m_Factory;
            std::vector<Math::IFunction*>& m_Seen;
        };

        TEST_F(CLiveFixture, PostCreateCommandSeesEveryCopyButNoAdoptedObject)
        {
            std::vector<Math::IFunction*> seen;
            CMTRefCountCurveFactory factory;
            // Set before the command is installed, so it is not recorded, but it gives Execute a
            // current value to compare the next copy with.
            factory.SetValue(CLiveFunction(0.0));
            factory.SetPostCreateCommand(new CRecordingCommand(factory, seen));
            factory.SetValue(CLiveFunction(1.0));
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(&factory.GetValueItem()->GetValue(), seen[0]);
            factory.AdoptValue(*new CLiveFunction(2.0));
            EXPECT_EQ(seen.size(), 1u);
        }

        // The factory's end drops only its own reference. The reader's one keeps item and value
        // alive until the Release that returns 0.
        TEST_F(CLiveFixture, ReaderKeepsItsItemPastTheFactory)
        {
            Core::IRefCountItem<const Math::IFunction&>* held = nullptr;
            {
                CMTRefCountCurveFactory factory;
                factory.SetValue(CLiveFunction(7.0));
                held = factory.GetValueItem();
                held->AddRef();
            }
            EXPECT_EQ(Live(), 1);
            EXPECT_DOUBLE_EQ(held->GetValue().Evaluate(0.0), 7.0);
            EXPECT_EQ(held->Release(), 0);
            EXPECT_EQ(Live(), 0);
        }

        TEST_F(CLiveFixture, CollectionsHoldTheirDefaultsAndTheSharedLock)
        {
            CCountingLock lock;
            {
                CInfos<IConstCurveInfo> infos;
                for (int i = 0; i < 3; ++i)
                {
                    auto info = std::make_unique<CCurveInfo>("curve");
                    info->SetDefaultValue(CLiveFunction(i));
                    infos.m_Items.push_back(std::move(info));
                }
                CMTRefCountCurveFactories factories(infos, &lock);
                // Destroys the source descriptions, so the names and defaults read below can only
                // come from the collection's own copies.
                infos.m_Items.clear();
                ASSERT_EQ(factories.GetCount(), 3);
                // Building the collection takes no lock, so the 3 counted after the loop all come
                // from using the factories.
                EXPECT_EQ(lock.m_Locks, 0);
                for (int i = 0; i < 3; ++i)
                {
                    CMTRefCountCurveFactory& factory = factories.GetFactory(i);
                    EXPECT_TRUE(factory.HasNewValue());
                    EXPECT_STREQ(factories.GetItem(i).GetInfo().GetName(), "curve");
                    EXPECT_DOUBLE_EQ(factory.GetValueItem()->GetValue().Evaluate(0.0), i);
                    factory.ClearNewValue();
                    EXPECT_FALSE(factory.HasNewValue());
                }
                EXPECT_EQ(lock.m_Locks, 3);
            }
            EXPECT_EQ(Live(), 0);

            CInfos<IConstStringInfo> texts;
            texts.m_Items.push_back(std::make_unique<CStringInfo>("name", nullptr, "left"));
            texts.m_Items.push_back(std::make_unique<CStringInfo>());
            CMTRefCountStringFactories strings(texts, nullptr);
            std::unique_ptr<char[]> left(strings.GetItem(0).CreateValue());
            std::unique_ptr<char[]> none(strings.GetItem(1).CreateValue());
            EXPECT_STREQ(left.get(), "left");
            EXPECT_STREQ(none.get(), "");

            CInfos<IConstCustomPropertyInfo> noInfos;
            CMTRefCountCustomPropertyFactories empty(noInfos, nullptr);
            EXPECT_EQ(empty.GetCount(), 0);
        }

        // The audio thread takes each new value by reference while the interface thread keeps replacing it; the
        // audio side must neither allocate nor drop a last reference.
        TEST_F(CLiveFixture, AudioThreadNeverAllocatesNorFrees)
        {
            System::CCriticalSection inputLock;
            CInfos<IConstCustomPropertyInfo> infos;
            auto info = std::make_unique<CCustomPropertyInfo>();
            info->SetDefaultValue(CLiveProperty(0));
            infos.m_Items.push_back(std::move(info));
            {
                CMTRefCountCustomPropertyFactories factories(infos, &inputLock);
                CMTRefCountCustomPropertyFactory& factory = factories.GetFactory(0);
                constexpr int s_Values = 2000;
                // The release store and acquire load make all earlier sets visible to the audio
                // thread once it reads true. The plain counters below are read only after the
                // join.
                std::atomic<bool> done{false};
                int allocations = 0;
                int finalReleases = 0;
                int taken = 0;

                std::thread audio([&] {
                    Core::IRefCountItem<const IDynamicPropertyValue&>* slot = nullptr;
                    PellamTest::CAllocationCounter counter;
                    // Runs until the interface thread is done and its last value has been taken, so at least
                    // one value is taken however the threads are scheduled.
                    for (;;)
                    {
                        // Must be read before HasNewValue. If it is true, the last value was
                        // already set, so finding no new value means nothing is left to take. In
                        // the other order, a value set between the two checks could be missed.
                        const bool finished = done.load(std::memory_order_acquire);
                        if (!factory.HasNewValue())
                        {
                            if (finished)
                                break;
                            continue;
                        }
                        // Fetching the item and adding the reference need one lock around both;
                        // otherwise the interface thread could replace and sweep the item in
                        // between, and AddRef would touch freed memory.
                        inputLock.Lock();
                        Core::IRefCountItem<const IDynamicPropertyValue&>* item = factory.GetValueItem();
                        item->AddRef();
                        // The factory or its retired list still refers to the previous item, so
                        // Release should not reach 0. Reaching 0 would free memory on the audio
                        // thread.
                        if (slot != nullptr && slot->Release() == 0)
                            ++finalReleases;
                        slot = item;
                        // Cleared under the same lock as the fetch, so the flag of a value set
                        // later is not wiped out.
                        factory.ClearNewValue();
                        inputLock.Unlock();
                        ++taken;
                        (void)slot->GetValue().IsEqual(slot->GetValue());
                    }
                    allocations = counter.GetCount();
                    inputLock.Lock();
                    if (slot != nullptr && slot->Release() == 0)
                        ++finalReleases;
                    inputLock.Unlock();
                });

                // Neighbouring numbers differ and the default is 0, so each pass is a real change.
                // Odd numbers are adopted, even ones cloned, and each multiple of 16 adds an
                // explicit sweep, 125 in all.
                for (int i = 1; i <= s_Values; ++i)
                {
                    if (i % 2 == 0)
                        factory.SetValue(CLiveProperty(i));
                    else
                        factory.AdoptValue(*new CLiveProperty(i));
                    if (i % 16 == 0)
                        factory.CollectGarbage();
                }
                done.store(true, std::memory_order_release);
                audio.join();
                EXPECT_EQ(allocations, 0);
                EXPECT_EQ(finalReleases, 0);
                EXPECT_GT(taken, 0);
                factory.CollectGarbage();
                // The current value and the two descriptions' defaults: every retired value was freed.
                EXPECT_EQ(Live(), 3);
            }
            // The factories are gone by now, so the one property left is the default in this
            // description.
            infos.m_Items.clear();
            EXPECT_EQ(Live(), 0);
        }
    } // namespace MTRefCountCaptureObjectFactoryTest
} // namespace Pellam::Audio::Plugin
