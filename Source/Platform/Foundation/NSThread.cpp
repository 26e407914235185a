/*
 * Gives threads and their run loops an object form and performs messages across threads. The main
 * thread's two objects are process-wide statics, while other threads keep theirs in thread-local
 * storage, made on first request. A message for another thread is wrapped in a call object that is
 * queued on that thread's loop. A caller that asked to wait sleeps until the call object is
 * destroyed, which happens whether the message was performed or discarded, so destruction is the
 * one signal that ends the wait.
 */
#include "Platform/Foundation/NSThread.h"

#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/ObjC/InstanceAccess.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // What a thread keeps of its own objects, released as it ends.
        struct CThreadObjects
        {
            CThreadObjects() = default;
            // A copy would release the same two objects a second time when it was destroyed.
            CThreadObjects(const CThreadObjects&) = delete;
            CThreadObjects& operator=(const CThreadObjects&) = delete;
            ~CThreadObjects()
            {
                NSRelease(m_RunLoop);
                NSRelease(m_Thread);
            }

            NSThread* m_Thread = nullptr;
            NSRunLoop* m_RunLoop = nullptr;
        };

        // Both pointers stay null on the main thread, because currentThread and currentRunLoop
        // return the static objects there before they look here.
        thread_local CThreadObjects t_Objects;

        // Where a caller that waits for a performed message sleeps; on its stack.
        class CPerformWait
        {
        public:
            void Done()
            {
                // Notified under the lock: the waiter may return, and this object go, as soon as it is released.
                const std::lock_guard lock(m_Lock);
                m_Done = true;
                m_Changed.notify_all();
            }

            void Wait()
            {
                std::unique_lock lock(m_Lock);
                // The predicate covers a Done that came before this wait as well as spurious
                // wakeups.
                m_Changed.wait(lock, [this] { return m_Done; });
            }

        private:
            std::mutex m_Lock;
            std::condition_variable m_Changed;
            bool m_Done = false;
        };

        // One message queued on a thread's loop. Performed or discarded, it lets go of what it holds and of the
        // waiting caller.
        class CPerformCall final : public RunLoop::ICall
        {
        public:
            // Target and argument are retained because the caller may return, and drop its own
            // references, before the loop gets to the call. The wait pointer is null when nobody
            // waits.
            CPerformCall(id target, SEL selector, id argument, CPerformWait* wait)
                : m_Target(NSRetain(target)), m_Selector(selector), m_Argument(NSRetain(argument)), m_Wait(wait)
            {}

            CPerformCall(const CPerformCall&) = delete;
            CPerformCall& operator=(const CPerformCall&) = delete;

            // The references go first and the signal last, so a waiting caller resumes only after
            // the call has let go of target and argument.
            ~CPerformCall() override
            {
                NSRelease(m_Argument);
                NSRelease(m_Target);
                if (m_Wait != nullptr)
                    m_Wait->Done();
            }

            void Perform() override { ObjC::Detail::PerformMessage(m_Target, m_Selector, true, m_Argument); }

        private:
            id m_Target;
            SEL m_Selector;
            id m_Argument;
            CPerformWait* m_Wait;
        };

        // Combines the named modes into one mask. A null array means the common modes, but an
        // empty array gives 0, which PerformSelectorOnThread takes as nowhere to run. Entries that
        // are not strings are skipped.
        unsigned ModesOf(const NSArray* modes)
        {
            if (modes == nullptr)
                return RunLoop::kCommonModes;
            unsigned mask = 0;
            for (std::size_t index = 0; index < modes->count(); ++index)
                if (const auto* name = NSObjectCast<NSString>(modes->objectAtIndex(index)); name != nullptr)
                    mask |= CoreFoundation::CFRunLoopModesOfName(name->UTF8String());
            return mask;
        }

        NSString* MakeConstantString(const char* text)
        {
            // Kept for the life of the process.
            return NSString::Create(text);
        }
    } // namespace

    struct CThreadAccess
    {
        static NSThread* MakeThread(bool isMain)
        {
            NSThread* thread = ObjC::NewObject<NSThread>(NSThread::ClassObject(),
                                                         [](void* memory) { return new (memory) NSThread(); });
            thread->m_IsMain = isMain;
            // The id of the thread that runs this function. For the main thread's object that can
            // be any thread, since mainThread may first be called from anywhere, so code must test
            // m_IsMain before it relies on m_Thread.
            thread->m_Thread = std::this_thread::get_id();
            return thread;
        }

        static NSRunLoop* MakeRunLoop(CoreFoundation::CFRunLoopRef loop)
        {
            NSRunLoop* runLoop = ObjC::NewObject<NSRunLoop>(NSRunLoop::ClassObject(),
                                                            [](void* memory) { return new (memory) NSRunLoop(); });
            runLoop->m_Loop = loop;
            return runLoop;
        }

        // Returns false when the loop takes no call. The call is passed by reference so that the
        // caller can then dispose of it.
        static bool Queue(const NSThread& thread, std::unique_ptr<RunLoop::ICall>& call, unsigned modes)
        {
            if (thread.m_IsMain)
                return RunLoop::GetMainRunLoop().Perform(call, modes);
            return RunLoop::PerformOnThreadLoop(thread.m_Thread, call, modes);
        }
    };

    NSString* const NSDefaultRunLoopMode = MakeConstantString("kCFRunLoopDefaultMode");
    NSString* const NSModalPanelRunLoopMode = MakeConstantString("NSModalPanelRunLoopMode");
    NSString* const NSEventTrackingRunLoopMode = MakeConstantString("NSEventTrackingRunLoopMode");
    NSString* const NSRunLoopCommonModes = MakeConstantString("kCFRunLoopCommonModes");

    NSThread::~NSThread() = default;
    NSRunLoop::~NSRunLoop() = default;

    Class NSThread::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSThread", NSObject::ClassObject(), sizeof(NSThread),
            [](void* memory) -> NSObject* { return new (memory) NSThread(); }, nullptr);
        return cls;
    }

    NSThread* NSThread::mainThread()
    {
        // Never released: the main thread lasts as long as the process.
        static NSThread* const thread = CThreadAccess::MakeThread(true);
        return thread;
    }

    NSThread* NSThread::currentThread()
    {
        if (RunLoop::GetMainRunLoop().IsCurrentThread())
            return mainThread();
        if (t_Objects.m_Thread == nullptr)
            t_Objects.m_Thread = CThreadAccess::MakeThread(false);
        return t_Objects.m_Thread;
    }

    bool NSThread::IsCurrent() const
    {
        // The main thread is recognized by its run loop, not by the stored id, which may belong to
        // whichever thread first asked for mainThread.
        return m_IsMain ? RunLoop::GetMainRunLoop().IsCurrentThread() : m_Thread == std::this_thread::get_id();
    }

    void PerformSelectorOnThread(id target, SEL selector, NSThread* thread, id argument, bool wait,
                                 const NSArray* modes)
    {
        if (target == nullptr || thread == nullptr)
            return;
        // Queueing here would deadlock: the thread would sleep waiting for a call that only its
        // own loop can run. Without wait, a message to the current thread is still queued and runs
        // later.
        if (wait && thread->IsCurrent())
        {
            const ObjC::CAutoreleaseScope pool;
            ObjC::Detail::PerformMessage(target, selector, true, argument);
            return;
        }
        const unsigned mask = ModesOf(modes);
        if (mask == 0)
            return;
        // Declared before the call, so it is destroyed after it: the call's destructor may still
        // signal this object when the function leaves early.
        CPerformWait performWait;
        std::unique_ptr<RunLoop::ICall> call =
            std::make_unique<CPerformCall>(target, selector, argument, wait ? &performWait : nullptr);
        if (!CThreadAccess::Queue(*thread, call, mask))
        {
            // Refused: the call is dropped here, which releases the caller.
            call.reset();
            return;
        }
        if (wait)
            performWait.Wait();
    }

    Class NSRunLoop::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSRunLoop", NSObject::ClassObject(), sizeof(NSRunLoop),
            [](void* memory) -> NSObject* { return new (memory) NSRunLoop(); }, nullptr);
        return cls;
    }

    NSRunLoop* NSRunLoop::mainRunLoop()
    {
        static NSRunLoop* const runLoop = CThreadAccess::MakeRunLoop(CoreFoundation::CFRunLoopGetMain());
        return runLoop;
    }

    NSRunLoop* NSRunLoop::currentRunLoop()
    {
        if (RunLoop::GetMainRunLoop().IsCurrentThread())
            return mainRunLoop();
        CoreFoundation::CFRunLoopRef loop = CoreFoundation::CFRunLoopGetCurrent();
        // The cached object is replaced if the thread's current loop is no longer the one it
        // wraps.
        if (t_Objects.m_RunLoop == nullptr || t_Objects.m_RunLoop->m_Loop != loop)
        {
            NSRelease(t_Objects.m_RunLoop);
            t_Objects.m_RunLoop = CThreadAccess::MakeRunLoop(loop);
        }
        return t_Objects.m_RunLoop;
    }

    BOOL NSRunLoop::runMode(const NSString* mode, CoreFoundation::CFAbsoluteTime limitDate)
    {
        // A null mode becomes 0 and is refused below. The equality tests let through exactly one
        // mode, never a combination, which is what makes the cast to EMode further down valid.
        const unsigned modes = mode != nullptr ? CoreFoundation::CFRunLoopModesOfName(mode->UTF8String()) : 0u;
        if ((modes != RunLoop::kDefaultMode && modes != RunLoop::kModalPanelMode &&
             modes != RunLoop::kEventTrackingMode) ||
            m_Loop == nullptr || !m_Loop->IsCurrentThread())
            return ObjC::NO;
        const double seconds = limitDate - CoreFoundation::CFAbsoluteTimeGetCurrent();
        // Seconds become nanoseconds, clamped to what 64 bits can hold: a limit 2.5 seconds ahead
        // gives 2500000000, one already past gives 0, and from 9.2e9 seconds on the value stays at
        // 9.2e18, just under the maximum of about 9.22e18.
        const std::int64_t timeoutNs = seconds > 0.0 ? (seconds < 9.2e9 ? static_cast<std::int64_t>(seconds * 1e9)
                                                                        : std::int64_t{9200000000000000000})
                                                     : 0;
        m_Loop->RunInMode(static_cast<RunLoop::EMode>(modes), timeoutNs, true);
        return ObjC::YES;
    }
} // namespace Pellam::Platform::AppKit
