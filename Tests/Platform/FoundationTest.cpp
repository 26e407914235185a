/*
 * Checks the platform's Objective-C style foundation: autorelease pools, strings, numbers, mutable
 * arrays and the notification center. Lifetimes are observed through a class built at run time
 * whose dealloc notes each object in a global list; tests empty that list, act, and compare what
 * has gone since. Notifications are followed in the same way, through a second run-time class
 * whose method records what reached it. Both records are globals that outlive a test, so each test
 * that reads them has to start by clearing them. The order of entries often carries the result,
 * since it shows the order in which a pool drains or observers are called.
 */
#include "OSXThreading/RunLoopTestSupport.h"
#include "Support/RuntimeFaults.h"

#include "Platform/AppKit/NSObject.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace FoundationTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace RunLoop = Pellam::Platform::RunLoop;
    using ObjC::Class;
    using ObjC::id;
    using ObjC::SEL;

    // Objects whose dealloc records them, in the order they go.
    std::mutex s_DeallocLock;
    // The entries are addresses of objects already destroyed: they may be compared but not
    // messaged. The lock is needed because some objects die on a second thread.
    std::vector<id> s_Deallocated;

    Class TrackedClass()
    {
        // Built once per process, since a class name can be registered only once; methods are
        // added before the pair is registered.
        static const Class cls = [] {
            const Class made =
                ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "FoundationTest_Tracked", 0);
            // The plus sign turns the lambda into a plain function pointer, which rules out
            // captures. That is why the class is looked up by name below instead of using made.
            ObjC::AddMethod(
                made, ObjC::sel_registerName("dealloc"), +[](id self, SEL selector) {
                    {
                        const std::lock_guard lock(s_DeallocLock);
                        s_Deallocated.push_back(self);
                    }
                    // Comes last because the inherited dealloc ends the object; self is not used
                    // after it.
                    ObjC::SendSuper<void>(self, ObjC::objc_getClass("FoundationTest_Tracked"), selector);
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // The caller owns the one reference the new object starts with, and has to release or
    // autorelease it.
    id MakeTracked()
    {
        return ObjC::class_createInstance(TrackedClass(), 0);
    }

    std::vector<id> TakeDeallocated()
    {
        // Takes the list and leaves it empty, so each expectation sees only what went since the
        // previous call. Calling it at the start of a test drops leftovers of earlier ones.
        const std::lock_guard lock(s_DeallocLock);
        return std::exchange(s_Deallocated, {});
    }

    TEST(AutoreleasePools, DrainNewestFirstAndInnerPoolsWithTheOuter)
    {
        TakeDeallocated();
        void* outer = ObjC::objc_autoreleasePoolPush();
        id first = MakeTracked()->autorelease();
        id twice = MakeTracked();
        // The extra retain makes two references, matched by the two autoreleases, so the outer
        // pool holds this object twice and it dies on the second release.
        twice->retain();
        twice->autorelease();
        twice->autorelease();
        void* inner = ObjC::objc_autoreleasePoolPush();
        id innerObject = MakeTracked()->autorelease();
        void* innermost = ObjC::objc_autoreleasePoolPush();
        id innermostObject = MakeTracked()->autorelease();
        // Left without a pop of its own on purpose; the cast only quiets the unused variable
        // warning.
        static_cast<void>(innermost);

        // Popping the inner pool drains the innermost one with it.
        ObjC::objc_autoreleasePoolPop(inner);
        EXPECT_EQ(TakeDeallocated(), (std::vector<id>{innermostObject, innerObject}));
        // A pool already popped is not popped again.
        ObjC::objc_autoreleasePoolPop(inner);
        EXPECT_TRUE(TakeDeallocated().empty());
        ObjC::objc_autoreleasePoolPop(outer);
        // The outer pool holds first, twice, twice. Draining from the newest end frees twice
        // before first; the opposite direction would give the reverse list.
        EXPECT_EQ(TakeDeallocated(), (std::vector<id>{twice, first}));
    }

    TEST(AutoreleasePools, APoolObjectDrainsOnItsLastReleaseAndAThreadsPoolsAsItEnds)
    {
        TakeDeallocated();
        AppKit::NSAutoreleasePool* pool = AppKit::NSAutoreleasePool::Create();
        id object = MakeTracked()->autorelease();
        pool->drain();
        EXPECT_EQ(TakeDeallocated(), std::vector<id>{object});

        id leftInPool = nullptr;
        // The thread pushes a pool and never pops it, so the object can go only through the
        // cleanup at thread end. After join that cleanup is done and leftInPool can be read
        // without a lock.
        std::thread([&] {
            ObjC::objc_autoreleasePoolPush();
            leftInPool = MakeTracked()->autorelease();
        }).join();
        EXPECT_EQ(TakeDeallocated(), std::vector<id>{leftInPool});
    }

    TEST(AutoreleasePools, AnAutoreleaseWithoutPoolIsReportedAndLeavesTheObject)
    {
        const PellamTest::CRuntimeFaultCapture faults;
        TakeDeallocated();
        id object = MakeTracked();
        // A fresh thread has no pool, whatever the test's own thread may have.
        std::thread([&] { object->autorelease(); }).join();
        const std::vector<std::string> reported = PellamTest::CRuntimeFaultCapture::Take();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("FoundationTest_Tracked"), std::string::npos) << reported[0];
        EXPECT_TRUE(TakeDeallocated().empty());
        // The failed autorelease did not use up the reference, so this single release is what
        // destroys the object.
        object->release();
        EXPECT_EQ(TakeDeallocated(), std::vector<id>{object});
    }

    TEST(AutoreleasePools, EachRunLoopCallAndCalloutHasItsOwn)
    {
        // No pool is pushed by the test itself, so both objects can be gone by the end only if the
        // loop drains pools of its own.
        RunLoop::CVirtualClock clock;
        TakeDeallocated();
        RunLoop::CRunLoop loop;
        id fromCall = nullptr;
        ASSERT_TRUE(PellamTest::Post(loop, [&] { fromCall = MakeTracked()->autorelease(); }));
        // Static because the timer takes a plain function pointer, and its lambda therefore cannot
        // capture a local.
        static id s_FromCallout = nullptr;
        auto timer = std::make_shared<RunLoop::CRunLoopTimer>(
            0, 0, [](RunLoop::CRunLoopTimer&, void*) { s_FromCallout = MakeTracked()->autorelease(); }, nullptr);
        loop.AddTimer(timer, RunLoop::kDefaultMode);
        // Two pieces of work: the posted call and the timer, which is due at time 0.
        EXPECT_EQ(loop.RunUntilIdle(), 2);
        const std::vector<id> deallocated = TakeDeallocated();
        EXPECT_EQ(deallocated.size(), 2u);
        // Searched for instead of compared as a list, so the test does not depend on whether the
        // call or the timer runs first.
        EXPECT_NE(std::find(deallocated.begin(), deallocated.end(), fromCall), deallocated.end());
        EXPECT_NE(std::find(deallocated.begin(), deallocated.end(), s_FromCallout), deallocated.end());
    }

    TEST(Strings, InvalidUTF8GivesNilAndDecomposedAccentsPrecompose)
    {
        const ObjC::CAutoreleaseScope pool;
        struct CCase
        {
            const char* m_Text;
            bool m_Made;
        };
        // Pairs each text with whether a string must be made from it. An accepted text has to come
        // back byte for byte; a rejected one must give null, not a repaired string.
        const CCase cases[] = {
            {"", true},      {"plain", true},         {"\xC3\xA9", true},  {"\xFF", false},
            {"\xC3", false}, {"\xED\xA0\x80", false}, {"\xC0\xAF", false}, {"\xF4\x90\x80\x80", false}};
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Text);
            AppKit::NSString* text = AppKit::NSString::CreateWithUTF8String(entry.m_Text);
            EXPECT_EQ(text != nullptr, entry.m_Made);
            if (text != nullptr)
            {
                EXPECT_STREQ(text->UTF8String(), entry.m_Text);
            }
            // Also reached with null for the rejected texts, so NSRelease has to accept null.
            AppKit::NSRelease(text);
        }
        EXPECT_EQ(AppKit::NSString::CreateWithUTF8String(nullptr), nullptr);

        AppKit::NSString* decomposed = AppKit::NSString::Create("e\xCC\x81");
        // Three bytes go in and two come out. The source string is released by hand below, while
        // the result is left to the pool scope at the top.
        const AppKit::NSString* composed = decomposed->precomposedStringWithCanonicalMapping();
        ASSERT_NE(composed, nullptr);
        EXPECT_STREQ(composed->UTF8String(), "\xC3\xA9");
        EXPECT_TRUE(composed->isKindOfClass(AppKit::NSString::ClassObject()));
        decomposed->release();
    }

    TEST(Strings, GiveTheirUTF16UnitsWithSurrogatePairsPastTheBasicPlane)
    {
        struct CCase
        {
            const char* m_Text;
            std::u16string m_Units;
        };
        const CCase cases[] = {{"", u""},
                               {"a\r", u"a\r"},
                               {"\xC3\xA9", u"\u00E9"},
                               {"\xE2\x82\xAC", u"\u20AC"},
                               {"\xF0\x9F\x98\x80x", {0xD83D, 0xDE00, u'x'}},
                               {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}}};
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Text);
            AppKit::NSString* text = AppKit::NSString::Create(entry.m_Text);
            EXPECT_EQ(text->GetUTF16(), entry.m_Units);
            AppKit::NSRelease(text);
        }
    }

    TEST(Numbers, HoldIntsAndSaturateConversions)
    {
        const ObjC::CAutoreleaseScope pool;
        EXPECT_EQ(AppKit::NSNumber::numberWithInt(-42)->intValue(), -42);
        EXPECT_EQ(AppKit::NSNumber::numberWithInt(2147483647)->longValue(), 2147483647L);
        // A plain cast of 1e30 to int is undefined in C++, so the conversion has to clamp to the
        // nearest limit.
        EXPECT_EQ(AppKit::NSNumber::numberWithDouble(1e30)->intValue(), 2147483647);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int
        // literal.
        EXPECT_EQ(AppKit::NSNumber::numberWithDouble(-1e30)->intValue(), -2147483647 - 1);
        // Zero divided by zero gives NaN, which has no nearest int and is expected to convert to
        // 0.
        EXPECT_EQ(AppKit::NSNumber::numberWithDouble(0.0 / 0.0)->intValue(), 0);
        EXPECT_TRUE(AppKit::NSNumber::numberWithInt(3)->isEqualToNumber(AppKit::NSNumber::numberWithDouble(3.0)));
    }

    TEST(MutableArrays, HoldAReferenceOnEachEntry)
    {
        TakeDeallocated();
        AppKit::NSMutableArray* array = AppKit::NSMutableArray::Create();
        id first = MakeTracked();
        id second = MakeTracked();
        array->addObject(first);
        array->insertObject(second, 0);
        array->addObject(first);
        // Adding null changes nothing. The array is now second, first, first, so the count is 3,
        // the first match for first is index 1, and index 3 is past the end and gives null.
        array->addObject(nullptr);
        EXPECT_EQ(array->count(), 3u);
        EXPECT_EQ(array->objectAtIndex(0), second);
        EXPECT_EQ(array->indexOfObject(first), 1u);
        EXPECT_EQ(array->objectAtIndex(3), nullptr);
        // One reference from MakeTracked and one for each of the two entries.
        EXPECT_EQ(first->retainCount(), 3);
        first->release();
        second->release();
        // Removes both entries of first, not just one. With the test's own reference already
        // released, that destroys it and leaves second alone in the array.
        array->removeObject(first);
        EXPECT_EQ(TakeDeallocated(), std::vector<id>{first});
        EXPECT_EQ(array->indexOfObject(first), AppKit::NSNotFound);
        // An index past the end is ignored, so the count stays at 1.
        array->removeObjectAtIndex(5);
        EXPECT_EQ(array->count(), 1u);
        EXPECT_TRUE(array->isKindOfClass(AppKit::NSArray::ClassObject()));
        array->release();
        // The array held the last reference to second, so it goes together with the array.
        EXPECT_EQ(TakeDeallocated(), std::vector<id>{second});
    }

    // Observers record what reached them; one of them removes another observer, or itself, when told to.
    struct CObserved
    {
        id m_Observer;
        std::string m_Name;
    };
    std::vector<CObserved> s_Observed;
    // When set, the next observer called removes this one. The exchange in the method clears it
    // first, so one setting causes one removal.
    id s_RemoveOnPost = nullptr;

    Class ObserverClass()
    {
        static const Class cls = [] {
            const Class made =
                ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), "FoundationTest_Observer", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("observe:"), +[](id self, SEL, id note) {
                    const auto* notification = AppKit::NSObjectCast<AppKit::NSNotification>(note);
                    // Recorded before any removal, so an observer that removes itself still shows
                    // up. There is no lock, because these tests post from their own thread.
                    s_Observed.push_back(CObserved{self, notification->name()->GetText()});
                    if (s_RemoveOnPost != nullptr)
                        AppKit::NSNotificationCenter::defaultCenter()->removeObserver(
                            std::exchange(s_RemoveOnPost, nullptr));
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    class Notifications : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Observed.clear();
            s_RemoveOnPost = nullptr;
            for (id& observer : m_Observers)
                observer = ObjC::class_createInstance(ObserverClass(), 0);
        }

        void TearDown() override
        {
            for (id observer : m_Observers)
            {
                // The default center is shared by the whole process, so a registration left behind
                // would outlive its observer and be called by a later test's post.
                m_Center->removeObserver(observer);
                observer->release();
            }
            for (AppKit::NSString* name : {m_Open, m_Close})
                name->release();
        }

        void Observe(int observer, AppKit::NSString* name, id object)
        {
            m_Center->addObserver(m_Observers[observer], ObjC::sel_registerName("observe:"), name, object);
        }

        // Turns the recorded pointers into indexes into m_Observers, in call order, so
        // expectations read as {0, 2}.
        std::vector<int> Reached() const
        {
            std::vector<int> reached;
            for (const CObserved& observed : s_Observed)
                for (int index = 0; index < 4; ++index)
                    if (observed.m_Observer == m_Observers[index])
                        reached.push_back(index);
            return reached;
        }

        AppKit::NSNotificationCenter* m_Center = AppKit::NSNotificationCenter::defaultCenter();
        AppKit::NSString* m_Open = AppKit::NSString::Create("Open");
        AppKit::NSString* m_Close = AppKit::NSString::Create("Close");
        id m_Observers[4] = {};
    };

    TEST_F(Notifications, NilNameOrObjectMatchesAnyAndObserversRunInOrder)
    {
        // Two of the observers also serve as the objects that posts are about; a registration's
        // object is just an identity to match.
        id subject = m_Observers[3];
        id other = m_Observers[2];
        Observe(0, m_Open, subject);
        Observe(1, nullptr, nullptr);
        Observe(2, m_Open, nullptr);
        Observe(3, nullptr, other);
        struct CCase
        {
            const char* m_Trace;
            AppKit::NSString* m_Name;
            id m_Object;
            std::vector<int> m_Reached;
        };
        // In the first case 0 matches by name and object, 1 matches everything and 2 matches by
        // name, while 3 is left out because it waits for other. A post about nothing does not
        // satisfy a registration that names an object.
        const CCase cases[] = {
            {"Open about subject", m_Open, subject, {0, 1, 2}},
            {"Open about other", m_Open, other, {1, 2, 3}},
            {"Close about subject", m_Close, subject, {1}},
            {"Close about nothing", m_Close, nullptr, {1}},
        };
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Trace);
            s_Observed.clear();
            m_Center->postNotificationName(entry.m_Name, entry.m_Object);
            EXPECT_EQ(Reached(), entry.m_Reached);
        }
        // The name is matched by its text, not by its object.
        AppKit::NSString* sameText = AppKit::NSString::Create("Open");
        s_Observed.clear();
        m_Center->postNotificationName(sameText, other);
        EXPECT_EQ(Reached(), (std::vector<int>{1, 2, 3}));
        sameText->release();
    }

    TEST_F(Notifications, ARegistrationRemovedDuringAPostIsNotCalledAgain)
    {
        Observe(0, m_Open, nullptr);
        Observe(1, m_Open, nullptr);
        Observe(2, m_Open, nullptr);
        // The first observer removes the second while the post runs.
        s_RemoveOnPost = m_Observers[1];
        m_Center->postNotificationName(m_Open, nullptr);
        // Observer 1 was registered when the post began, yet is skipped: a removal takes effect
        // within the running post and does not disturb observer 2 after it.
        EXPECT_EQ(Reached(), (std::vector<int>{0, 2}));
        s_Observed.clear();
        m_Center->postNotificationName(m_Open, nullptr);
        EXPECT_EQ(Reached(), (std::vector<int>{0, 2}));
    }

    TEST_F(Notifications, RemovalByNameAndObjectLeavesTheOtherRegistrations)
    {
        id subject = m_Observers[3];
        Observe(0, m_Open, subject);
        Observe(0, m_Close, subject);
        Observe(0, m_Open, nullptr);
        // Takes away only the registration with exactly this name and object. The one for Open
        // with no object stays, although it would match the same post.
        m_Center->removeObserver(m_Observers[0], m_Open, subject);
        m_Center->postNotificationName(m_Open, subject);
        m_Center->postNotificationName(m_Close, subject);
        // One record for each post: Open arrives through the registration without an object, Close
        // through its own. Had the removal done nothing, Open would be recorded twice and the size
        // would be 3.
        ASSERT_EQ(s_Observed.size(), 2u);
        EXPECT_EQ(s_Observed[0].m_Name, "Open");
        EXPECT_EQ(s_Observed[1].m_Name, "Close");
        // A registration made twice is called twice.
        s_Observed.clear();
        Observe(1, m_Close, nullptr);
        Observe(1, m_Close, nullptr);
        m_Center->postNotificationName(m_Close, nullptr);
        // Observer 0 is still registered for Close, but about subject, so this post about nothing
        // passes it by.
        EXPECT_EQ(Reached(), (std::vector<int>{1, 1}));
    }
} // namespace FoundationTest
