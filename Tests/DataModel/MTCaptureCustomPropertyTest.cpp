/*
 * Checks how a captured custom property stores values, passes them through a loader and announces
 * them to listeners. The helpers make this visible: a factory hands out loaders that add 100 to a
 * number, and a log notes each event with the number held at that moment. A store through SetValue
 * clones the value, lets the loader prepare the clone, raises the changed event if the content
 * differs and ends with the set event. The last test runs this sequence from two threads on
 * properties that share a lock.
 */
#include "DescriptionTestSupport.h"

#include "DataModel/MTCaptureTestSupport.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"
#include "Pellam/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace MTCaptureCustomPropertyTest
{
    using namespace MTCaptureTestSupport;
    using DescriptionTest::CLiveCounts;
    using DescriptionTest::CNumberPropertyValue;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::CMTCaptureCustomProperty;
    using Pellam::DataModel::Objects::IConstCustomPropertyInfo;
    using Pellam::DataModel::Objects::ICustomPropertyInit;
    using Pellam::DataModel::Objects::ICustomPropertyInitFactory;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::System::CCriticalSection;

    // A value of another class, such as the empty one, has no number interface and gives -1. Tests
    // that use this therefore store numbers from 0 up.
    int NumberOf(const IDynamicPropertyValue& value)
    {
        const auto* number =
            static_cast<const CNumberPropertyValue*>(value.GetInterface(CNumberPropertyValue::kClassID));
        return number != nullptr ? number->m_Number : -1;
    }

    // What the loaders of one factory were told, and how many of them are alive.
    struct CLoaderRecord
    {
        // Only goes up, while m_live below falls again when a loader is deleted. Together they
        // tell a replaced loader from one that was kept.
        int m_made = 0;
        int m_live = 0;
        std::vector<const IConstCustomPropertyInfo*> m_connected;
        std::vector<int> m_prepared;
    };

    // Adds 100 to every number it prepares, so that a test sees which values went through it.
    class CTestLoader : public ICustomPropertyInit
    {
    public:
        explicit CTestLoader(CLoaderRecord& record) : m_record(record) { ++m_record.m_live; }
        ~CTestLoader() override { --m_record.m_live; }

        void Connect(const IConstCustomPropertyInfo* info) override { m_record.m_connected.push_back(info); }
        void Execute(IDynamicPropertyValue* value) override
        {
            auto* number = static_cast<CNumberPropertyValue*>(value->GetInterface(CNumberPropertyValue::kClassID));
            // Notes the number before the addition, so a stored 1 is recorded as 1 and then held
            // as 101.
            m_record.m_prepared.push_back(number != nullptr ? number->m_Number : -1);
            if (number != nullptr)
                number->m_Number += 100;
        }

    private:
        // Refers into the factory, and the destructor still writes to it. The factory must
        // therefore outlive the property that owns the loader, which is why tests declare the
        // factory first.
        CLoaderRecord& m_record;
    };

    class CTestLoaderFactory : public ICustomPropertyInitFactory
    {
    public:
        ICustomPropertyInit* CreateInit() override
        {
            // Counted before the decision, so a request that gets no loader counts too.
            ++m_asked;
            if (!m_makes)
                return nullptr;
            ++m_record.m_made;
            // Ownership passes to the property, which deletes the loader when its factory changes
            // or when it is destroyed itself.
            return new CTestLoader(m_record);
        }

        bool m_makes = true;
        int m_asked = 0;
        CLoaderRecord m_record;
    };

    // Listens to both events of one property for as long as it lives. It must be declared after
    // the property, so that it is destroyed first and can still remove its listeners.
    class CPropertyLog
    {
    public:
        explicit CPropertyLog(CMTCaptureCustomProperty& property)
            : m_property(property), m_changed([this] { Record("changed"); }), m_set([this] { Record("set"); })
        {
            m_property.GetValueChangedEvent().AddListener(m_changed);
            m_property.GetValueSetEvent().AddListener(m_set);
        }
        ~CPropertyLog()
        {
            m_property.GetValueChangedEvent().RemoveListener(m_changed);
            m_property.GetValueSetEvent().RemoveListener(m_set);
        }

        // Leaves the log empty, so a later call returns only what was added since.
        std::vector<std::string> Take() { return std::exchange(m_entries, {}); }

    private:
        void Record(const char* what)
        {
            // Reads the property during the notification, so an entry such as "changed 1" also
            // shows that the new value was already in place when the event was raised.
            m_entries.push_back(std::string(what) + " " + std::to_string(NumberOf(m_property.GetValue())));
        }

        CMTCaptureCustomProperty& m_property;
        CFunctionCommand m_changed;
        CFunctionCommand m_set;
        std::vector<std::string> m_entries;
    };

    using Log = std::vector<std::string>;

    class MTCaptureCustomPropertyTest : public ::testing::Test
    {
    protected:
        // Runs after the locals of the test body are gone, so properties, clones and temporaries
        // must all have been freed by now.
        void TearDown() override { EXPECT_EQ(CLiveCounts::Values(), m_liveValues) << "every value was freed"; }

        const int m_liveValues = CLiveCounts::Values();
    };

    TEST_F(MTCaptureCustomPropertyTest, StartsWithTheEmptyValue)
    {
        const CMTCaptureCustomProperty property;
        EXPECT_TRUE(property.GetValue().IsEqual(CEmptyDynamicPropertyValue()));
        EXPECT_NE(&property.GetValue(), &property.GetInfo().GetDefaultValue()) << "a clone of the default";
        EXPECT_STREQ(property.GetInfo().GetName(), "");
        EXPECT_EQ(property.GetInfo().GetMetadata(), nullptr);
    }

    TEST_F(MTCaptureCustomPropertyTest, WithoutALoaderItStoresClonesOfValuesThatDiffer)
    {
        CMTCaptureCustomProperty property;
        CPropertyLog log(property);
        const CNumberPropertyValue one(1);
        property.SetValue(one);
        // The address tells whether a store replaced the held clone, which comparing numbers could
        // not show.
        const IDynamicPropertyValue* held = &property.GetValue();
        EXPECT_NE(held, &one);
        property.SetValue(CNumberPropertyValue(1));
        EXPECT_EQ(&property.GetValue(), held) << "an equal value stores nothing";
        property.SetValue(CNumberPropertyValue(2));
        // The first 1 differs from the empty value and raises both events, the second 1 raises
        // only the set event, and 2 raises both again.
        EXPECT_EQ(log.Take(), (Log{"changed 1", "set 1", "set 1", "changed 2", "set 2"}));
    }

    // The loader is made at the first store, told the description once, and prepares every value before it is
    // stored; the prepared clone always replaces the held one, but only a change of content is announced.
    TEST_F(MTCaptureCustomPropertyTest, ALoaderPreparesEveryValueBeforeItIsStored)
    {
        CTestLoaderFactory factory;
        CMTCaptureCustomProperty property;
        property.SetValueLoaderFactory(&factory);
        EXPECT_EQ(factory.m_asked, 0) << "nothing is made before the first store";
        CPropertyLog log(property);

        property.SetValue(CNumberPropertyValue(1));
        EXPECT_EQ(NumberOf(property.GetValue()), 101);
        const IDynamicPropertyValue* held = &property.GetValue();
        property.SetValue(CNumberPropertyValue(1));
        EXPECT_NE(&property.GetValue(), held) << "the equal prepared clone replaces the held one";
        EXPECT_EQ(NumberOf(property.GetValue()), 101);
        // Equal to the held value only after the loader prepared it.
        property.SetValue(CNumberPropertyValue(101));
        property.SetValue(CNumberPropertyValue(2));

        // Traced through the loader: 1 becomes 101 and is a change; the next 1 becomes 101 again,
        // so only the set event follows; 101 becomes 201 and 2 becomes 102, both changes. The
        // comparison uses the prepared number, not the one passed in.
        EXPECT_EQ(log.Take(),
                  (Log{"changed 101", "set 101", "set 101", "changed 201", "set 201", "changed 102", "set 102"}));
        EXPECT_EQ(factory.m_asked, 1);
        // One entry after four stores: the loader is connected once, to the property's own
        // description.
        EXPECT_EQ(factory.m_record.m_connected, std::vector<const IConstCustomPropertyInfo*>{&property.GetInfo()});
        EXPECT_EQ(factory.m_record.m_prepared, (std::vector<int>{1, 1, 101, 2}));
    }

    // StoreValueLocked is the plain store: no loader and no value-set event.
    TEST_F(MTCaptureCustomPropertyTest, StoreValueLockedBypassesTheLoader)
    {
        CTestLoaderFactory factory;
        CMTCaptureCustomProperty property;
        property.SetValueLoaderFactory(&factory);
        CPropertyLog log(property);
        property.StoreValueLocked(CNumberPropertyValue(5));
        EXPECT_EQ(NumberOf(property.GetValue()), 5);
        // The number is 5 and not 105, and no "set 5" follows. A change is still announced.
        EXPECT_EQ(log.Take(), Log{"changed 5"});
        EXPECT_EQ(factory.m_asked, 0);
    }

    TEST_F(MTCaptureCustomPropertyTest, AFactoryWithoutALoaderIsAskedAgainAtTheNextStore)
    {
        CTestLoaderFactory factory;
        factory.m_makes = false;
        CMTCaptureCustomProperty property;
        property.SetValueLoaderFactory(&factory);
        property.SetValue(CNumberPropertyValue(1));
        // The factory was asked and gave nothing, which does not make the store fail.
        EXPECT_EQ(NumberOf(property.GetValue()), 1) << "stored plainly";
        factory.m_makes = true;
        property.SetValue(CNumberPropertyValue(2));
        EXPECT_EQ(NumberOf(property.GetValue()), 102);
        // One request per store until a loader is obtained; the refusal at the first store is not
        // remembered.
        EXPECT_EQ(factory.m_asked, 2);
    }

    TEST_F(MTCaptureCustomPropertyTest, ANewFactoryReplacesTheLoaderAndDestructionDeletesIt)
    {
        // Both factories live outside the inner block, so their records can still be read after
        // the property and its loader are destroyed.
        CTestLoaderFactory first;
        CTestLoaderFactory second;
        {
            CMTCaptureCustomProperty property;
            property.SetValueLoaderFactory(&first);
            property.SetValue(CNumberPropertyValue(1));
            EXPECT_EQ(first.m_record.m_live, 1);

            property.SetValueLoaderFactory(&second);
            EXPECT_EQ(first.m_record.m_live, 0) << "the old loader goes at once";
            // Setting a factory makes nothing yet; the loader follows at the next store.
            EXPECT_EQ(second.m_asked, 0);
            property.SetValue(CNumberPropertyValue(2));
            EXPECT_EQ(second.m_record.m_live, 1);

            // A null factory removes the loader, and the next value is stored as it is: 3, not
            // 103.
            property.SetValueLoaderFactory(nullptr);
            EXPECT_EQ(second.m_record.m_live, 0);
            property.SetValue(CNumberPropertyValue(3));
            EXPECT_EQ(NumberOf(property.GetValue()), 3);

            // Returning to the first factory does not bring back its old loader, which is already
            // deleted. A second one is made, hence the count of 2 below.
            property.SetValueLoaderFactory(&first);
            property.SetValue(CNumberPropertyValue(4));
            EXPECT_EQ(first.m_record.m_live, 1);
        }
        EXPECT_EQ(first.m_record.m_live, 0);
        EXPECT_EQ(first.m_record.m_made, 2);
        EXPECT_EQ(second.m_record.m_made, 1);
    }

    // The copy holds its own clone, takes the factory but makes a loader of its own, and has no lock.
    TEST_F(MTCaptureCustomPropertyTest, CopyHasNoLockAndALoaderOfItsOwn)
    {
        CTestLoaderFactory factory;
        CForbiddenLock lock;
        // Held by a pointer so that the source can be destroyed in the middle of the test while
        // the copy lives on.
        auto source = std::make_unique<CMTCaptureCustomProperty>(nullptr);
        source->SetValueLoaderFactory(&factory);
        source->SetValue(CNumberPropertyValue(1));
        source->Capture();

        CMTCaptureCustomProperty copy(*source);
        EXPECT_NE(&copy.GetValue(), &source->GetValue());
        // 101 and not 201: the held value was already prepared, and copying does not send it
        // through a loader again.
        EXPECT_EQ(NumberOf(copy.GetValue()), 101);
        EXPECT_TRUE(copy.IsCaptured());
        // Copying makes no loader. The copy asks the factory at its own first store, which raises
        // the count to 2.
        EXPECT_EQ(factory.m_asked, 1);

        copy.SetValue(CNumberPropertyValue(2));
        EXPECT_EQ(NumberOf(copy.GetValue()), 102);
        EXPECT_EQ(factory.m_asked, 2);
        EXPECT_EQ(factory.m_record.m_live, 2);
        source.reset();
        // The source took only its own loader with it; the copy still has one and a value of its
        // own.
        EXPECT_EQ(factory.m_record.m_live, 1);
        EXPECT_EQ(NumberOf(copy.GetValue()), 102);

        // Built with a lock, a copy still has none.
        const CMTCaptureCustomProperty locked(&lock);
        CMTCaptureCustomProperty lockless(locked);
        // These calls on the copy must work without touching the lock that was given to its
        // source.
        lockless.SetValue(CNumberPropertyValue(7));
        lockless.Capture();
        lockless.Release();
    }

    // Two writers on properties that share one lock, a reader that uses the values under that lock, and a
    // thread that adds and removes listeners. No store-and-notify sequence may overlap another, every held
    // value is freed exactly once, and the race detector must find nothing.
    TEST_F(MTCaptureCustomPropertyTest, WritersSharingALockNeverInterleave)
    {
        constexpr int kChanges = 300;
        CCriticalSection lock;
        CTestLoaderFactory factory;
        CMTCaptureCustomProperty first(&lock);
        CMTCaptureCustomProperty second(&lock);
        second.SetValueLoaderFactory(&factory);

        // Plain ints changed from both writer threads. This holds only if both events are raised
        // while the shared lock is held; otherwise the race detector reports them.
        int inSequence = 0;
        int overlaps = 0;
        int sequences = 0;
        CFunctionCommand changed([&] {
            // A changed event opens a sequence and the set event closes it. Finding one still open
            // means that another store got in between.
            if (inSequence != 0)
                ++overlaps;
            inSequence = 1;
        });
        CFunctionCommand sequenceEnd([&] {
            // Also counts a set event that no changed event preceded, so this works only if each
            // store changes the content.
            if (inSequence != 1)
                ++overlaps;
            inSequence = 0;
            ++sequences;
        });
        for (CMTCaptureCustomProperty* property : {&first, &second})
        {
            property->GetValueChangedEvent().AddListener(changed);
            property->GetValueSetEvent().AddListener(sequenceEnd);
        }

        // Made here: the live count of the test values is a plain int, so they are created, cloned and freed
        // only on this thread or under the shared lock.
        std::vector<CNumberPropertyValue> values;
        values.reserve(kChanges);
        // The numbers 0 to 299 differ from one another and from the empty starting value, so each
        // store raises both events, as the listeners above require.
        for (int i = 0; i < kChanges; ++i)
            values.emplace_back(i);

        std::atomic<bool> writing{true};
        CFunctionCommand churned([] {});
        auto writer = [&values](CMTCaptureCustomProperty& property) {
            // Both threads read the same vector, which is not modified once they have started.
            // SetValue clones the element and leaves it as it is.
            for (const CNumberPropertyValue& value : values)
                property.SetValue(value);
        };
        // std::thread copies its arguments, so std::ref is needed to hand over the property
        // itself.
        std::thread firstWriter(writer, std::ref(first));
        std::thread secondWriter(writer, std::ref(second));
        std::thread reader([&] {
            // Before a writer's first change a property holds no number (-1); after it, one of the values written
            // (the second's loader adds 100).
            const auto written = [](int number, int offset) {
                // For the first property 0 to 299 is accepted, for the second 100 to 399.
                return number == -1 || (number >= offset && number < offset + kChanges);
            };
            int outOfRange = 0;
            while (writing.load())
            {
                // GetValue returns a reference to the held value, which a writer frees when it
                // replaces it. The lock must therefore be held until the number has been read.
                lock.Lock();
                outOfRange += written(NumberOf(first.GetValue()), 0) ? 0 : 1;
                outOfRange += written(NumberOf(second.GetValue()), 100) ? 0 : 1;
                lock.Unlock();
            }
            EXPECT_EQ(outOfRange, 0);
        });
        std::thread listenerChurn([&] {
            while (writing.load())
            {
                // Changes the listener list while the first writer may be raising this very event;
                // the command itself does nothing.
                first.GetValueSetEvent().AddListener(churned);
                first.GetValueSetEvent().RemoveListener(churned);
            }
        });

        firstWriter.join();
        secondWriter.join();
        // Cleared only after both writers have finished, so the reader and the listener thread run
        // alongside all stores. It must come before their joins, since both loop until it is
        // false.
        writing.store(false);
        reader.join();
        listenerChurn.join();

        EXPECT_EQ(overlaps, 0);
        // Two properties with 300 stores each give 600 complete sequences. The plain counters can
        // be read without the lock here because all threads have been joined.
        EXPECT_EQ(sequences, 2 * kChanges);
        EXPECT_EQ(NumberOf(first.GetValue()), kChanges - 1);
        // The last number written is 299; the second property's loader makes it 399.
        EXPECT_EQ(NumberOf(second.GetValue()), kChanges - 1 + 100);
        // Only the second property has a loader, so 300 values were prepared and not 600.
        EXPECT_EQ(static_cast<int>(factory.m_record.m_prepared.size()), kChanges);
        for (CMTCaptureCustomProperty* property : {&first, &second})
        {
            // The two commands are declared after the properties and are destroyed before them, so
            // they have to be taken off the events first.
            property->GetValueChangedEvent().RemoveListener(changed);
            property->GetValueSetEvent().RemoveListener(sequenceEnd);
        }
    }
} // namespace MTCaptureCustomPropertyTest
