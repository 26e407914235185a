/*
 * Tests a property whose value is a cloned dynamic object, optionally prepared by an initialiser
 * before it is stored. The property gets a factory, asks it for an initialiser when a value is
 * stored, and keeps the one it receives for later stores. The test initialiser adds 100 to
 * numbers, so a stored 5 reads as 105 and shows that it ran. It also writes to a record inside the
 * factory, which therefore has to outlive the properties using it. The fixture checks that no
 * counted value outlives a test.
 */
#include "DescriptionTestSupport.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CaptureCustomPropertyTest
{
    using DescriptionTest::CLiveCounts;
    using DescriptionTest::CNumberPropertyValue;
    using Pellam::DataModel::Objects::CCaptureCustomProperty;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::IConstCustomPropertyInfo;
    using Pellam::DataModel::Objects::ICustomPropertyInit;
    using Pellam::DataModel::Objects::ICustomPropertyInitFactory;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Log = std::vector<std::string>;

    class CLogCommand : public Pellam::Core::ICommand
    {
    public:
        // Only a reference and a pointer are kept, so the log and the label must outlive the
        // command.
        CLogCommand(Log& log, const char* label) : m_log(log), m_label(label) {}
        void Execute() override { m_log.emplace_back(m_label); }

    private:
        Log& m_log;
        const char* m_label;
    };

    // Records value-changed and value-set in order; leaves both events before the property goes.
    class CRecorder
    {
    public:
        // The log is the first member, so it exists before the commands that refer to it.
        explicit CRecorder(CCaptureCustomProperty& property)
            : m_property(property), m_changed(log, "changed"), m_set(log, "set")
        {
            m_property.GetValueChangedEvent().AddListener(m_changed);
            m_property.GetValueSetEvent().AddListener(m_set);
        }
        // The property must still be alive here, so a recorder is declared after its property and
        // destroyed before it.
        ~CRecorder()
        {
            m_property.GetValueChangedEvent().RemoveListener(m_changed);
            m_property.GetValueSetEvent().RemoveListener(m_set);
        }

        Log log;

    private:
        CCaptureCustomProperty& m_property;
        CLogCommand m_changed;
        CLogCommand m_set;
    };

    // Shared by all initialisers of one factory. They still write to it in their destructors, so
    // it must not go before them.
    struct CInitRecord
    {
        int created = 0;
        int alive = 0;
        // Holds the latest description connected, so a second initialiser overwrites what the
        // first one left.
        const IConstCustomPropertyInfo* connected = nullptr;
        // Kept for comparing addresses only. A value in this list may since have been replaced and
        // deleted, so an entry must not be dereferenced.
        std::vector<const IDynamicPropertyValue*> executed;
    };

    // Adds 100 to a number value, as an owner would prepare a new content with its settings.
    class CTestInit : public ICustomPropertyInit
    {
    public:
        explicit CTestInit(CInitRecord& record) : m_record(record) { ++m_record.alive; }
        ~CTestInit() override { --m_record.alive; }

        void Connect(const IConstCustomPropertyInfo* info) override { m_record.connected = info; }
        void Execute(IDynamicPropertyValue* value) override
        {
            m_record.executed.push_back(value);
            // A value that is not a number gives null here and stays as it is. An empty value
            // therefore passes through the initialiser unchanged.
            if (auto* number = static_cast<CNumberPropertyValue*>(value->GetInterface(CNumberPropertyValue::kClassID)))
                number->m_Number += 100;
        }

    private:
        CInitRecord& m_record;
    };

    // Makes an initialiser once it is told to; before that it makes none.
    class CTestInitFactory : public ICustomPropertyInitFactory
    {
    public:
        ICustomPropertyInit* CreateInit() override
        {
            // Counted before the check, so refused requests show up as well: asked can exceed
            // record.created.
            ++asked;
            if (!ready)
                return nullptr;
            ++record.created;
            return new CTestInit(record);
        }

        bool ready = true;
        int asked = 0;
        CInitRecord record;
    };

    // Compares the number of live values before and after each test. The properties are locals of
    // the test body and are gone by then, so a clone that was not deleted makes the counts differ.
    class CaptureCustomPropertyTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_valuesAtStart = CLiveCounts::Values(); }
        void TearDown() override { EXPECT_EQ(CLiveCounts::Values(), m_valuesAtStart); }

        static int NumberOf(const CCaptureCustomProperty& property)
        {
            const auto* number = static_cast<const CNumberPropertyValue*>(
                property.GetValue().GetInterface(CNumberPropertyValue::kClassID));
            // The -1 stands for a held value that is not a number. The tests store only positive
            // numbers, so it cannot be mistaken for one.
            return number != nullptr ? number->m_Number : -1;
        }

        int m_valuesAtStart = 0;
    };

    TEST_F(CaptureCustomPropertyTest, NewPropertyHoldsAClonedEmptyValue)
    {
        CTestInitFactory factory;
        // Runs the same checks without a factory and with one. The casts give both list entries
        // the same pointer type.
        for (ICustomPropertyInitFactory* init :
             {static_cast<ICustomPropertyInitFactory*>(nullptr), static_cast<ICustomPropertyInitFactory*>(&factory)})
        {
            const CCaptureCustomProperty property(init);
            EXPECT_TRUE(property.GetValue().IsEqual(CEmptyDynamicPropertyValue()));
            // The property must hold a clone, not the default object that belongs to its
            // description.
            EXPECT_NE(&property.GetValue(), &property.GetInfo().GetDefaultValue());
            EXPECT_FALSE(property.IsCaptured());
        }
        // The initialiser is made at the first store, not before.
        EXPECT_EQ(factory.asked, 0);
    }

    TEST_F(CaptureCustomPropertyTest, WithoutInitialiserOnlyADifferentContentIsStored)
    {
        CCaptureCustomProperty property;
        CRecorder recorder(property);

        // An empty value over the held empty value keeps the held object.
        const IDynamicPropertyValue* held = &property.GetValue();
        // The temporary is another object with equal content. Unlike the function captures, this
        // property compares content, so only the set event fires.
        property.SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(recorder.log, (Log{"set"}));
        EXPECT_EQ(&property.GetValue(), held);

        recorder.log.clear();
        const CNumberPropertyValue seven(7);
        property.SetValue(seven);
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
        EXPECT_NE(&property.GetValue(), static_cast<const IDynamicPropertyValue*>(&seven));
        EXPECT_EQ(NumberOf(property), 7);

        recorder.log.clear();
        // The held object has been replaced since the first check, so its address is taken anew.
        held = &property.GetValue();
        property.SetValue(CNumberPropertyValue(7));
        // First an equal value in a new object, then the held object itself. Neither replaces
        // anything, and each gives one set event.
        property.SetValue(property.GetValue());
        EXPECT_EQ(recorder.log, (Log{"set", "set"}));
        EXPECT_EQ(&property.GetValue(), held);

        recorder.log.clear();
        property.SetValue(CNumberPropertyValue(8));
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
        EXPECT_EQ(NumberOf(property), 8);
        // The caller's value and the one clone held.
        EXPECT_EQ(CLiveCounts::Values(), m_valuesAtStart + 2);
    }

    TEST_F(CaptureCustomPropertyTest, InitialiserPreparesTheCloneBeforeItIsStored)
    {
        CTestInitFactory factory;
        {
            CCaptureCustomProperty property(&factory);
            CRecorder recorder(property);
            const CNumberPropertyValue given(5);
            property.SetValue(given);

            EXPECT_EQ(factory.record.created, 1);
            // The initialiser is connected to the description of the property that asked for it,
            // so it can read that property's settings.
            EXPECT_EQ(factory.record.connected, &property.GetInfo());
            ASSERT_EQ(factory.record.executed.size(), 1U);
            // The object that was initialised is the very one now held, so no further clone was
            // made after the initialiser ran.
            EXPECT_EQ(factory.record.executed[0], &property.GetValue());
            // The initialiser worked on the clone: the caller's value keeps 5 while the held one
            // reads 5 + 100 = 105.
            EXPECT_EQ(given.m_Number, 5);
            EXPECT_EQ(NumberOf(property), 105);
            EXPECT_EQ(recorder.log, (Log{"changed", "set"}));

            // One initialiser serves every later store.
            property.SetValue(CNumberPropertyValue(6));
            EXPECT_EQ(factory.asked, 1);
            EXPECT_EQ(factory.record.executed.size(), 2U);
            EXPECT_EQ(NumberOf(property), 106);
        }
        // The property owns its initialiser and deletes it when it goes. The factory is declared
        // outside the block so that its record can be read afterwards.
        EXPECT_EQ(factory.record.alive, 0);
    }

    // The initialised clone always replaces the held value, but only a change of content is announced.
    TEST_F(CaptureCustomPropertyTest, WithInitialiserAnEqualContentIsReplacedSilently)
    {
        CTestInitFactory factory;
        CCaptureCustomProperty property(&factory);
        CRecorder recorder(property);

        const IDynamicPropertyValue* held = &property.GetValue();
        property.SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(recorder.log, (Log{"set"}));
        // Only the addresses are compared. The old value has been replaced, so held must not be
        // dereferenced any more.
        EXPECT_NE(&property.GetValue(), held);
        EXPECT_EQ(&property.GetValue(), factory.record.executed.back());
        EXPECT_TRUE(property.GetValue().IsEqual(CEmptyDynamicPropertyValue()));

        property.SetValue(CNumberPropertyValue(1));
        // Storing 1 over the empty value was announced as a change. The log is cleared so that it
        // starts with the equal store.
        recorder.log.clear();
        held = &property.GetValue();
        // 1 + 100 again: the same content as held.
        property.SetValue(CNumberPropertyValue(1));
        EXPECT_EQ(recorder.log, (Log{"set"}));
        EXPECT_NE(&property.GetValue(), held);
        EXPECT_EQ(NumberOf(property), 101);
        // The event is still on afterwards.
        property.SetValue(CNumberPropertyValue(2));
        // The first entry is from the equal store, the other two from storing 2, which becomes 102
        // and differs from the held 101.
        EXPECT_EQ(recorder.log, (Log{"set", "changed", "set"}));
        // The temporaries are gone and the replaced clones deleted, so only the held number is
        // left.
        EXPECT_EQ(CLiveCounts::Values(), m_valuesAtStart + 1);
    }

    // A refusal is not remembered. The first two stores each ask, get null and keep the plain 3,
    // and the second finds equal content and only sets. Once the factory is ready the third store
    // asks again and gets an initialiser, and the fourth uses it without asking.
    TEST_F(CaptureCustomPropertyTest, FactoryWithoutInitialiserIsAskedAgainAtEachStore)
    {
        CTestInitFactory factory;
        factory.ready = false;
        CCaptureCustomProperty property(&factory);
        CRecorder recorder(property);

        property.SetValue(CNumberPropertyValue(3));
        property.SetValue(CNumberPropertyValue(3));
        EXPECT_EQ(factory.asked, 2);
        EXPECT_EQ(NumberOf(property), 3);
        EXPECT_EQ(recorder.log, (Log{"changed", "set", "set"}));

        factory.ready = true;
        property.SetValue(CNumberPropertyValue(3));
        EXPECT_EQ(factory.asked, 3);
        // The same 3 now passes through the new initialiser and is stored as 3 + 100.
        EXPECT_EQ(NumberOf(property), 103);
        property.SetValue(CNumberPropertyValue(4));
        EXPECT_EQ(factory.asked, 3);
    }

    TEST_F(CaptureCustomPropertyTest, CopySharesTheFactoryButMakesItsOwnInitialiser)
    {
        CTestInitFactory factory;
        {
            CCaptureCustomProperty source(&factory);
            source.SetValue(CNumberPropertyValue(1));
            source.Capture();

            CCaptureCustomProperty copy(source);
            // The prepared value is copied as it stands. Running the initialiser again would have
            // given 201.
            EXPECT_EQ(NumberOf(copy), 101);
            EXPECT_NE(&copy.GetValue(), &source.GetValue());
            EXPECT_TRUE(copy.IsCaptured());
            // Copying makes no initialiser. As with a new property, the copy's own is made at its
            // first store.
            EXPECT_EQ(factory.record.created, 1);

            copy.SetValue(CNumberPropertyValue(2));
            EXPECT_EQ(factory.record.created, 2);
            // The second initialiser is connected to the copy's description. Sharing the source's
            // initialiser would have left the copy working with the source's settings.
            EXPECT_EQ(factory.record.connected, &copy.GetInfo());
            EXPECT_EQ(NumberOf(copy), 102);
            EXPECT_EQ(NumberOf(source), 101);
            // One for each property. Both are deleted when the block ends, each by its owner.
            EXPECT_EQ(factory.record.alive, 2);
        }
        EXPECT_EQ(factory.record.alive, 0);
    }

    TEST_F(CaptureCustomPropertyTest, CaptureIsAFlagAndSurvivesStores)
    {
        CCaptureCustomProperty property;
        Log log;
        // Both commands are declared after the property and so are destroyed before it. They are
        // removed by hand at the end, so the property is not left with listeners that no longer
        // exist.
        CLogCommand captured(log, "capture");
        CLogCommand released(log, "release");
        property.GetCaptureEvent().AddListener(captured);
        property.GetReleaseEvent().AddListener(released);
        property.Capture();
        // Already captured, so this raises no event. One Release is then enough to clear the flag,
        // and the second is silent.
        property.Capture();
        // The value changes from empty to 1 in the middle of the gesture, and the property stays
        // captured.
        property.SetValue(CNumberPropertyValue(1));
        EXPECT_TRUE(property.IsCaptured());
        property.Release();
        property.Release();
        EXPECT_EQ(log, (Log{"capture", "release"}));
        property.GetCaptureEvent().RemoveListener(captured);
        property.GetReleaseEvent().RemoveListener(released);
    }
} // namespace CaptureCustomPropertyTest
