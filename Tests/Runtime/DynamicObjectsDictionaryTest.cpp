#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DynamicObjectsDictionaryTest
{
    using Pellam::Containers::IConstIterator;
    using Pellam::Containers::IConstValueIterator;
    using Pellam::Containers::IIterator;
    using Pellam::Core::TArgCommand;
    using Pellam::Core::TOwnership;
    using Pellam::Runtime::CDynamicObject;
    using Pellam::Runtime::CDynamicObjectsDictionary;
    using Pellam::Runtime::IDynamicObject;
    using Entry = Pellam::Runtime::IConstDynamicObjectsDictionary::Entry;

    constexpr const char* kThingID = "{5E6F7A8B-9C0D-4e1f-A2B3-C4D5E6F7A8B9}";

    class IThing
    {
    public:
        virtual int GetValue() const = 0;
        virtual ~IThing() = default;
    };

    // A dynamic object that counts live instances and poisons its value on destruction, so a listener that
    // reads a deleted object shows (besides the sanitizer's report).
    class CThing : public CDynamicObject, public virtual IThing
    {
    public:
        static inline int s_Live = 0;

        explicit CThing(int value) : m_Value(value)
        {
            ++s_Live;
            AddInterface(new TOwnership<IThing>(this, 0), kThingID);
        }
        ~CThing() override
        {
            m_Value = -1;
            --s_Live;
        }
        int GetValue() const override { return m_Value; }

    private:
        int m_Value;
    };

    int ValueOf(IDynamicObject* object)
    {
        auto* thing = object != nullptr ? static_cast<IThing*>(object->GetInterface(kThingID)) : nullptr;
        return thing != nullptr ? thing->GetValue() : -2;
    }

    // What a listener saw at the moment it was called.
    struct Sighting
    {
        std::string name;
        IDynamicObject* object;
        int value;
        bool findable;
        int live;
    };

    // Records every notification of one event, with what the dictionary looked like at that moment, and
    // optionally acts on the dictionary from inside the call.
    class CListener
    {
    public:
        CListener(CDynamicObjectsDictionary& dictionary, bool added) : m_Dictionary(dictionary), m_Added(added)
        {
            Event().AddListener(m_Command);
        }
        ~CListener()
        {
            if (m_Subscribed)
                Event().RemoveListener(m_Command);
        }

        // For a dictionary that ends before its listener.
        void Forget() { m_Subscribed = false; }

        void OnEntry(Entry& entry)
        {
            m_Names.push_back(entry.name);
            m_Seen.push_back({entry.name, entry.object, ValueOf(entry.object),
                              m_Dictionary.GetObject(entry.name) == entry.object, CThing::s_Live});
            if (m_Action)
                m_Action(entry);
        }

        std::vector<Sighting> m_Seen;
        std::vector<const char*> m_Names;
        std::function<void(Entry&)> m_Action;

    private:
        Pellam::Runtime::IConstDynamicObjectsDictionary::EntryEvent& Event()
        {
            return m_Added ? m_Dictionary.GetObjectAddedEvent() : m_Dictionary.GetObjectRemovedEvent();
        }

        CDynamicObjectsDictionary& m_Dictionary;
        bool m_Added;
        bool m_Subscribed = true;
        TArgCommand<CListener, Entry&> m_Command{this, &CListener::OnEntry};
    };

    class DynamicObjectsDictionaryTest : public ::testing::Test
    {
    protected:
        void SetUp() override { CThing::s_Live = 0; }
        void TearDown() override
        {
            m_Dictionary.reset();
            EXPECT_EQ(CThing::s_Live, 0) << "leaked objects";
        }

        std::unique_ptr<CDynamicObjectsDictionary> m_Dictionary = std::make_unique<CDynamicObjectsDictionary>();
    };

    TEST_F(DynamicObjectsDictionaryTest, AddNotifiesOnceTheObjectIsFindable)
    {
        CListener added(*m_Dictionary, true);
        std::string name = "gain";
        auto* thing = new CThing(7);
        ASSERT_TRUE(m_Dictionary->AddObject(name.c_str(), thing, 1));

        ASSERT_EQ(added.m_Seen.size(), 1u);
        EXPECT_EQ(added.m_Seen[0].name, "gain");
        EXPECT_EQ(added.m_Seen[0].object, thing);
        EXPECT_TRUE(added.m_Seen[0].findable);
        // The event carries the dictionary's own copy of the name.
        EXPECT_NE(added.m_Names[0], name.c_str());

        name = "changed";
        EXPECT_EQ(m_Dictionary->GetObject("gain"), thing);
        EXPECT_EQ(m_Dictionary->GetObject("Gain"), nullptr);
        EXPECT_EQ(m_Dictionary->GetObject(nullptr), nullptr);
    }

    TEST_F(DynamicObjectsDictionaryTest, DuplicateNameKeepsTheFirstAndDeletesAnOwnedNewcomerAtOnce)
    {
        auto* first = new CThing(1);
        ASSERT_TRUE(m_Dictionary->AddObject("x", first, 1));
        CListener added(*m_Dictionary, true);

        EXPECT_FALSE(m_Dictionary->AddObject("x", new CThing(2), 1));
        EXPECT_EQ(CThing::s_Live, 1);

        CThing borrowed(3);
        EXPECT_FALSE(m_Dictionary->AddObject("x", &borrowed, 0));
        EXPECT_EQ(CThing::s_Live, 2);

        EXPECT_TRUE(added.m_Seen.empty());
        EXPECT_EQ(m_Dictionary->GetObject("x"), first);
    }

    TEST_F(DynamicObjectsDictionaryTest, NullNameIsTheEmptyNameAndNullObjectIsRefused)
    {
        auto* thing = new CThing(1);
        ASSERT_TRUE(m_Dictionary->AddObject(nullptr, thing, 1));
        EXPECT_EQ(m_Dictionary->GetObject(""), thing);
        EXPECT_FALSE(m_Dictionary->AddObject("", new CThing(2), 1));

        // A null entry would look absent to GetObject and hand iterators a null object.
        EXPECT_FALSE(m_Dictionary->AddObject("null", nullptr, 1));
        EXPECT_EQ(m_Dictionary->GetObject("null"), nullptr);
    }

    TEST_F(DynamicObjectsDictionaryTest, RemoveNotifiesWhileTheObjectIsAliveThenDeletesIt)
    {
        auto* thing = new CThing(5);
        // Seen through its base before it is deleted: the conversion reads the object.
        IDynamicObject* owned = thing;
        CThing borrowed(6);
        m_Dictionary->AddObject("owned", owned, 1);
        m_Dictionary->AddObject("borrowed", &borrowed, 0);
        CListener removed(*m_Dictionary, false);

        const std::string name = "owned";
        m_Dictionary->RemoveObject(name.c_str());
        ASSERT_EQ(removed.m_Seen.size(), 1u);
        EXPECT_EQ(removed.m_Names[0], name.c_str()) << "the name as passed";
        EXPECT_EQ(removed.m_Seen[0].object, owned);
        EXPECT_EQ(removed.m_Seen[0].value, 5);
        EXPECT_TRUE(removed.m_Seen[0].findable);
        EXPECT_EQ(removed.m_Seen[0].live, 2);
        EXPECT_EQ(CThing::s_Live, 1);
        EXPECT_EQ(m_Dictionary->GetObject("owned"), nullptr);

        m_Dictionary->RemoveObject("borrowed");
        EXPECT_EQ(CThing::s_Live, 1);
        EXPECT_EQ(borrowed.GetValue(), 6);

        m_Dictionary->RemoveObject("absent");
        m_Dictionary->RemoveObject(nullptr);
        EXPECT_EQ(removed.m_Seen.size(), 2u);
    }

    TEST_F(DynamicObjectsDictionaryTest, DetachHandsTheObjectBackWithItsMode)
    {
        auto* owned = new CThing(1);
        CThing borrowed(2);
        m_Dictionary->AddObject("owned", owned, 1);
        m_Dictionary->AddObject("borrowed", &borrowed, 0);
        CListener removed(*m_Dictionary, false);

        int ownership = -5;
        std::unique_ptr<IDynamicObject> detached(m_Dictionary->DetachObject("owned", &ownership));
        EXPECT_EQ(detached.get(), owned);
        EXPECT_EQ(ownership, 1);
        ASSERT_EQ(removed.m_Seen.size(), 1u);
        EXPECT_TRUE(removed.m_Seen[0].findable);
        EXPECT_EQ(ValueOf(detached.get()), 1);
        EXPECT_EQ(m_Dictionary->GetObject("owned"), nullptr);

        EXPECT_EQ(m_Dictionary->DetachObject("borrowed", &ownership), &borrowed);
        EXPECT_EQ(ownership, 0);

        ownership = -5;
        EXPECT_EQ(m_Dictionary->DetachObject("absent", &ownership), nullptr);
        EXPECT_EQ(ownership, -5);
        EXPECT_EQ(removed.m_Seen.size(), 2u);

        // Removing an entry after it was detached must not touch the object again.
        m_Dictionary->RemoveObject("owned");
        EXPECT_EQ(CThing::s_Live, 2);
    }

    TEST_F(DynamicObjectsDictionaryTest, ClearNotifiesEachEntryWhileItIsAliveAndFindable)
    {
        for (int i = 0; i < 3; ++i)
            m_Dictionary->AddObject(std::to_string(i).c_str(), new CThing(i), 1);
        CListener removed(*m_Dictionary, false);

        m_Dictionary->Clear();
        ASSERT_EQ(removed.m_Seen.size(), 3u);
        std::set<std::string> names;
        for (std::size_t i = 0; i < removed.m_Seen.size(); ++i)
        {
            const Sighting& seen = removed.m_Seen[i];
            names.insert(seen.name);
            EXPECT_EQ(seen.value, std::stoi(seen.name));
            EXPECT_TRUE(seen.findable);
            EXPECT_EQ(seen.live, 3 - static_cast<int>(i));
        }
        EXPECT_EQ(names, (std::set<std::string>{"0", "1", "2"}));
        EXPECT_EQ(CThing::s_Live, 0);

        auto names2 = std::unique_ptr<IConstValueIterator<const char*>>(m_Dictionary->CreateNamesIterator());
        names2->MoveToFirst();
        EXPECT_TRUE(names2->IsAtEnd());
    }

    TEST_F(DynamicObjectsDictionaryTest, ClearListenerLookingUpAnEntryAlreadyRemovedFindsNothing)
    {
        for (int i = 0; i < 4; ++i)
            m_Dictionary->AddObject(std::to_string(i).c_str(), new CThing(i), 1);
        CListener removed(*m_Dictionary, false);
        std::vector<std::string> told;
        removed.m_Action = [&](Entry& entry) {
            for (const std::string& earlier : told)
                EXPECT_EQ(m_Dictionary->GetObject(earlier.c_str()), nullptr) << earlier;
            told.push_back(entry.name);
        };
        m_Dictionary->Clear();
        EXPECT_EQ(told.size(), 4u);
    }

    TEST_F(DynamicObjectsDictionaryTest, DestructionNotifiesEveryEntryBeforeDeletingIt)
    {
        for (int i = 0; i < 3; ++i)
            m_Dictionary->AddObject(std::to_string(i).c_str(), new CThing(i), 1);
        CThing borrowed(9);
        m_Dictionary->AddObject("borrowed", &borrowed, 0);

        std::vector<Sighting> seen;
        {
            CListener removed(*m_Dictionary, false);
            removed.m_Action = [&](Entry&) { seen = removed.m_Seen; };
            m_Dictionary.reset();
            removed.Forget();
        }
        ASSERT_EQ(seen.size(), 4u);
        for (const Sighting& s : seen)
        {
            EXPECT_NE(s.value, -1) << s.name;
            EXPECT_TRUE(s.findable) << s.name;
        }
        EXPECT_EQ(CThing::s_Live, 1);
    }

    // A running listener is not re-entered, so the nested removals show only to a second listener.
    TEST_F(DynamicObjectsDictionaryTest, ListenerRemovingTheEntryItIsToldAboutDoesNotFreeItTwice)
    {
        m_Dictionary->AddObject("a", new CThing(1), 1);
        m_Dictionary->AddObject("b", new CThing(2), 1);
        m_Dictionary->AddObject("c", new CThing(3), 1);
        CListener actor(*m_Dictionary, false);
        CListener observer(*m_Dictionary, false);
        IDynamicObject* detachedInside = reinterpret_cast<IDynamicObject*>(1);
        actor.m_Action = [&](Entry& entry) {
            if (std::string(entry.name) == "a")
            {
                m_Dictionary->RemoveObject("a");
                detachedInside = m_Dictionary->DetachObject("a", nullptr);
                // Removing another entry from inside is an ordinary removal.
                m_Dictionary->RemoveObject("b");
            }
        };

        m_Dictionary->RemoveObject("a");
        EXPECT_EQ(detachedInside, nullptr);
        EXPECT_EQ(m_Dictionary->GetObject("a"), nullptr);
        EXPECT_EQ(m_Dictionary->GetObject("b"), nullptr);
        EXPECT_EQ(CThing::s_Live, 1);
        ASSERT_EQ(observer.m_Seen.size(), 2u);
        EXPECT_EQ(observer.m_Seen[0].name, "b");
        EXPECT_EQ(observer.m_Seen[1].name, "a");
        for (const Sighting& seen : observer.m_Seen)
        {
            EXPECT_TRUE(seen.findable) << seen.name;
            EXPECT_GT(seen.value, 0) << seen.name;
        }
    }

    TEST_F(DynamicObjectsDictionaryTest, ClearFromARemovalListenerLeavesTheRunningRemovalToFinish)
    {
        for (int i = 0; i < 5; ++i)
            m_Dictionary->AddObject(std::to_string(i).c_str(), new CThing(i), 1);
        CListener actor(*m_Dictionary, false);
        CListener observer(*m_Dictionary, false);
        actor.m_Action = [&](Entry&) { m_Dictionary->Clear(); };

        m_Dictionary->RemoveObject("2");
        ASSERT_EQ(observer.m_Seen.size(), 5u);
        EXPECT_EQ(observer.m_Seen.back().name, "2");
        EXPECT_TRUE(observer.m_Seen.back().findable);
        EXPECT_EQ(observer.m_Seen.back().value, 2);
        EXPECT_EQ(CThing::s_Live, 0);
    }

    TEST_F(DynamicObjectsDictionaryTest, AddingFromARemovalListenerDuringClearIsClearedToo)
    {
        m_Dictionary->AddObject("a", new CThing(1), 1);
        CListener removed(*m_Dictionary, false);
        removed.m_Action = [&](Entry& entry) {
            if (std::string(entry.name) == "a")
                m_Dictionary->AddObject("late", new CThing(2), 1);
        };
        m_Dictionary->Clear();
        EXPECT_EQ(CThing::s_Live, 0);
        EXPECT_EQ(m_Dictionary->GetObject("late"), nullptr);
    }

    // The three walkers share their positioning rules; each reads what it walks.
    class DictionaryIteratorTest : public DynamicObjectsDictionaryTest
    {
    protected:
        void Fill(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Dictionary->AddObject(("n" + std::to_string(i)).c_str(), new CThing(i), 1);
        }
    };

    TEST_F(DictionaryIteratorTest, WalkersVisitEveryEntryOnceAndInStep)
    {
        Fill(50);
        std::unique_ptr<IIterator<IDynamicObject*>> objects(m_Dictionary->CreateIterator());
        std::unique_ptr<IConstIterator<IDynamicObject*>> constObjects(m_Dictionary->CreateConstIterator());
        std::unique_ptr<IConstValueIterator<const char*>> names(m_Dictionary->CreateNamesIterator());
        EXPECT_TRUE(objects->IsAtEnd());
        EXPECT_TRUE(constObjects->IsAtEnd());
        EXPECT_TRUE(names->IsAtEnd());

        std::set<std::string> visited;
        objects->MoveToFirst();
        constObjects->MoveToFirst();
        names->MoveToFirst();
        while (!names->IsAtEnd())
        {
            ASSERT_FALSE(objects->IsAtEnd());
            ASSERT_FALSE(constObjects->IsAtEnd());
            const char* name = names->GetValue();
            EXPECT_TRUE(visited.insert(name).second) << name << " visited twice";
            EXPECT_EQ(objects->GetItem(), m_Dictionary->GetObject(name));
            EXPECT_EQ(constObjects->GetItem(), m_Dictionary->GetObject(name));
            EXPECT_EQ("n" + std::to_string(ValueOf(objects->GetItem())), name);
            objects->MoveToNext();
            constObjects->MoveToNext();
            names->MoveToNext();
        }
        EXPECT_TRUE(objects->IsAtEnd());
        EXPECT_TRUE(constObjects->IsAtEnd());
        EXPECT_EQ(visited.size(), 50u);
    }

    TEST_F(DictionaryIteratorTest, EndIsStickyAndReadsNothing)
    {
        Fill(2);
        std::unique_ptr<IIterator<IDynamicObject*>> objects(m_Dictionary->CreateIterator());
        std::unique_ptr<IConstValueIterator<const char*>> names(m_Dictionary->CreateNamesIterator());

        objects->MoveToFirst();
        names->MoveToFirst();
        objects->MoveToEnd();
        names->MoveToEnd();
        for (int i = 0; i < 3; ++i)
        {
            objects->MoveToNext();
            names->MoveToNext();
        }
        EXPECT_TRUE(objects->IsAtEnd());
        EXPECT_TRUE(names->IsAtEnd());
        EXPECT_EQ(objects->GetItem(), nullptr);
        EXPECT_EQ(static_cast<const IConstIterator<IDynamicObject*>&>(*objects).GetItem(), nullptr);
        EXPECT_EQ(names->GetValue(), nullptr);

        // A walk can start again.
        names->MoveToFirst();
        EXPECT_FALSE(names->IsAtEnd());
    }

    TEST_F(DictionaryIteratorTest, EmptyDictionaryWalkersStayAtEnd)
    {
        std::unique_ptr<IConstValueIterator<const char*>> names(m_Dictionary->CreateNamesIterator());
        std::unique_ptr<IConstIterator<IDynamicObject*>> objects(m_Dictionary->CreateConstIterator());
        names->MoveToFirst();
        objects->MoveToFirst();
        EXPECT_TRUE(names->IsAtEnd());
        EXPECT_TRUE(objects->IsAtEnd());
        names->MoveToNext();
        EXPECT_TRUE(names->IsAtEnd());
    }
} // namespace DynamicObjectsDictionaryTest
