/*
 * Queues parameter and property notifications per listener and hands them out in batches on that
 * listener's run loop. A notifying thread walks a process-wide registry under one lock, matches
 * the event against each listener's registrations and appends it to the pending queue. A repeating
 * timer later swaps that queue out under the same lock and runs the callbacks with the lock
 * released. Creation therefore starts the timer before publishing the listener, and disposal stops
 * the timer and withdraws the listener before freeing it. The host clock at the end shares the run
 * loop's nanosecond time base.
 */
#include "Platform/AudioUnit/AudioUnitEvents.h"

#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/RunLoop/Clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace Pellam::Platform::AudioUnit
{
    namespace
    {
        constexpr std::size_t kListenerQueueCapacity = 1024;

        // Decides whether a registration covers a sent event. The arguments are not
        // interchangeable, because the wildcard id counts only on the registered side.
        bool SameEventTarget(const AudioUnitEvent& registered, const AudioUnitEvent& sent)
        {
            if (registered.mEventType != sent.mEventType)
                return false;
            // The type selects which union member may be read, so it has to be settled before
            // either argument is touched.
            if (sent.mEventType == kAudioUnitEvent_PropertyChange)
            {
                const AudioUnitProperty& a = registered.mArgument.mProperty;
                const AudioUnitProperty& b = sent.mArgument.mProperty;
                return a.mAudioUnit == b.mAudioUnit && a.mPropertyID == b.mPropertyID && a.mScope == b.mScope &&
                       a.mElement == b.mElement;
            }
            // Value changes and both gesture types carry the parameter member. The wildcard frees
            // the id alone: registered with scope 0 and element 0, it matches parameter 7 there
            // but not parameter 7 in scope 1.
            const AudioUnitParameter& a = registered.mArgument.mParameter;
            const AudioUnitParameter& b = sent.mArgument.mParameter;
            return a.mAudioUnit == b.mAudioUnit &&
                   (a.mParameterID == kAUParameterListener_AnyParameter || a.mParameterID == b.mParameterID) &&
                   a.mScope == b.mScope && a.mElement == b.mElement;
        }

        // Compares the wildcard id as an ordinary value. Removal relies on this, so removing
        // parameter 7 leaves a wildcard registration in place, and merging relies on it to keep
        // different parameters apart.
        bool SameEventExactly(const AudioUnitEvent& a, const AudioUnitEvent& b)
        {
            if (a.mEventType != b.mEventType)
                return false;
            // Properties have no wildcard, so the target comparison is already exact.
            if (a.mEventType == kAudioUnitEvent_PropertyChange)
                return SameEventTarget(a, b);
            const AudioUnitParameter& p = a.mArgument.mParameter;
            const AudioUnitParameter& q = b.mArgument.mParameter;
            return p.mAudioUnit == q.mAudioUnit && p.mParameterID == q.mParameterID && p.mScope == q.mScope &&
                   p.mElement == q.mElement;
        }
    } // namespace

    class CAUEventListener
    {
    public:
        struct CListenerRegistration
        {
            // An opaque tag here: it is compared and passed back to the callback, not
            // dereferenced.
            void* m_Object;
            AudioUnitEvent m_Event;
        };

        struct CPendingEvent
        {
            void* m_Object;
            AudioUnitEvent m_Event;
            UInt64 m_HostTime;
        };

        CAUEventListener(AUEventListenerProc proc, void* userData, RunLoop::CRunLoop* runLoop, RunLoop::EMode mode)
            : m_Proc(proc), m_UserData(userData), m_RunLoop(runLoop), m_Mode(mode)
        {
            // Both buffers get the full capacity because they trade places at each delivery. With
            // the size check in the notify path, appending an event then never reallocates while
            // the lock is held.
            m_Pending.reserve(kListenerQueueCapacity);
            m_Delivering.reserve(kListenerQueueCapacity);
        }

        static void Deliver(RunLoop::CRunLoopTimer&, void* info);

        const AUEventListenerProc m_Proc;
        void* const m_UserData;
        RunLoop::CRunLoop* const m_RunLoop;
        const RunLoop::EMode m_Mode;
        std::shared_ptr<RunLoop::CRunLoopTimer> m_Timer;
        // Guarded by the registry's lock.
        std::vector<CListenerRegistration> m_Registrations;
        std::vector<CPendingEvent> m_Pending;
        // Only the delivering thread touches it.
        std::vector<CPendingEvent> m_Delivering;
    };

    namespace
    {
        // Every listener of the process; its lock is the one Notify takes.
        struct CListenerRegistry
        {
            std::mutex m_Lock;
            std::vector<CAUEventListener*> m_Listeners;
        };

        CListenerRegistry& ListenerRegistry()
        {
            // Allocated once and never deleted, so the lock and list stay usable even while other
            // static objects are being destroyed at exit.
            static auto* registry = new CListenerRegistry;
            return *registry;
        }
    } // namespace

    void CAUEventListener::Deliver(RunLoop::CRunLoopTimer&, void* info)
    {
        auto* listener = static_cast<CAUEventListener*>(info);
        {
            const std::lock_guard<std::mutex> lock(ListenerRegistry().m_Lock);
            // The buffer must be empty before the swap, since it becomes the new pending queue.
            listener->m_Delivering.clear();
            std::swap(listener->m_Delivering, listener->m_Pending);
        }
        for (const CAUEventListener::CPendingEvent& pending : listener->m_Delivering)
        {
            // Gestures and property changes pass this 0 on to the callback. Value changes read the
            // parameter now, so several merged changes report the current value.
            AudioUnitParameterValue value = 0;
            if (pending.m_Event.mEventType == kAudioUnitEvent_ParameterValueChange)
            {
                const AudioUnitParameter& parameter = pending.m_Event.mArgument.mParameter;
                AudioUnitGetParameter(parameter.mAudioUnit, parameter.mParameterID, parameter.mScope,
                                      parameter.mElement, &value);
            }
            // The registry lock is not held here, so the callback can notify or change
            // registrations without deadlocking on the non-recursive mutex. Events it causes for
            // this listener wait for the next timer firing.
            listener->m_Proc(listener->m_UserData, pending.m_Object, &pending.m_Event, pending.m_HostTime, value);
        }
        listener->m_Delivering.clear();
    }

    OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* userData, RunLoop::CRunLoop* runLoop,
                                   RunLoop::EMode mode, Float32 notificationInterval, Float32,
                                   AUEventListenerRef* outListener)
    {
        // Cleared first so that a failed creation leaves the caller with null.
        if (outListener != nullptr)
            *outListener = nullptr;
        // The negated comparison also rejects NaN, which would pass a plain test for less than
        // zero.
        if (proc == nullptr || runLoop == nullptr || outListener == nullptr || !(notificationInterval >= 0.0f) ||
            notificationInterval > 3600.0f)
            return kAudio_ParamError;
        auto listener = std::make_unique<CAUEventListener>(proc, userData, runLoop, mode);
        // Whole microseconds: single-precision seconds such as 0.05 are a hair above what they stand for.
        const auto intervalNs =
            std::max<std::int64_t>(1000000, std::llround(double(notificationInterval) * 1e6) * 1000);
        listener->m_Timer = std::make_shared<RunLoop::CRunLoopTimer>(
            RunLoop::GetCurrentTimeNs() + intervalNs, intervalNs, &CAUEventListener::Deliver, listener.get());
        // On failure the unique_ptr frees the listener, which is not yet in the registry, so no
        // notifying thread can have seen it.
        if (!runLoop->AddTimer(listener->m_Timer, mode))
            return kAudio_ParamError;
        {
            CListenerRegistry& registry = ListenerRegistry();
            const std::lock_guard<std::mutex> lock(registry.m_Lock);
            registry.m_Listeners.push_back(listener.get());
        }
        *outListener = listener.release();
        return noErr;
    }

    OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event)
    {
        if (listener == nullptr || event == nullptr)
            return kAudio_ParamError;
        const std::lock_guard<std::mutex> lock(ListenerRegistry().m_Lock);
        // The event is copied, so the caller's record need not outlive the call. Duplicates are
        // kept as separate entries.
        listener->m_Registrations.push_back({object, *event});
        return noErr;
    }

    OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event)
    {
        if (listener == nullptr || event == nullptr)
            return kAudio_ParamError;
        const std::lock_guard<std::mutex> lock(ListenerRegistry().m_Lock);
        auto& registrations = listener->m_Registrations;
        // Removes all duplicates of the object and event pair at once, and finding none still
        // succeeds. Events already queued for the pair are left in the queue.
        registrations.erase(std::remove_if(registrations.begin(), registrations.end(),
                                           [&](const CAUEventListener::CListenerRegistration& r) {
                                               return r.m_Object == object && SameEventExactly(r.m_Event, *event);
                                           }),
                            registrations.end());
        return noErr;
    }

    OSStatus AUListenerDispose(AUEventListenerRef listener)
    {
        if (listener == nullptr)
            return kAudio_ParamError;
        // The timer holds a raw pointer to the listener, so it has to be stopped and any running
        // callout finished before the delete. The wait happens without the registry lock, because
        // the delivery itself needs that lock and would otherwise never finish.
        listener->m_RunLoop->RemoveTimer(listener->m_Timer, listener->m_Mode);
        listener->m_Timer->WaitForCallout();
        {
            CListenerRegistry& registry = ListenerRegistry();
            // Notifying threads use listener pointers only under this lock, so once the entry is
            // erased none of them can still reach the listener.
            const std::lock_guard<std::mutex> lock(registry.m_Lock);
            auto& listeners = registry.m_Listeners;
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        }
        delete listener;
        return noErr;
    }

    OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event)
    {
        if (event == nullptr)
            return kAudio_ParamError;
        // Taken once, so all listeners receive the same time for this event.
        const UInt64 now = AudioGetCurrentHostTime();
        CListenerRegistry& registry = ListenerRegistry();
        const std::lock_guard<std::mutex> lock(registry.m_Lock);
        for (CAUEventListener* listener : registry.m_Listeners)
        {
            if (listener == sendingListener)
                continue;
            for (const CAUEventListener::CListenerRegistration& registration : listener->m_Registrations)
            {
                // A null sending object excludes nothing, so registrations whose own object is
                // null are still told.
                if ((sendingObject != nullptr && registration.m_Object == sendingObject) ||
                    !SameEventTarget(registration.m_Event, *event))
                    continue;
                auto& pending = listener->m_Pending;
                // A value change still waiting for the same parameter and object stands for this one too.
                auto waiting = pending.end();
                if (event->mEventType == kAudioUnitEvent_ParameterValueChange)
                    waiting =
                        std::find_if(pending.begin(), pending.end(), [&](const CAUEventListener::CPendingEvent& p) {
                            return p.m_Object == registration.m_Object && SameEventExactly(p.m_Event, *event);
                        });
                // A merged change keeps its place in the queue and takes the newer time. It needs
                // no room, so it succeeds even with 1024 events waiting, when a new entry would be
                // dropped.
                if (waiting != pending.end())
                    waiting->m_HostTime = now;
                else if (pending.size() < kListenerQueueCapacity)
                    pending.push_back({registration.m_Object, *event, now});
            }
        }
        return noErr;
    }

    UInt64 AudioGetCurrentHostTime()
    {
        return static_cast<UInt64>(RunLoop::GetCurrentTimeNs());
    }

    Float64 AudioGetHostClockFrequency()
    {
        // Host time ticks are nanoseconds, hence 1e9 per second, and both conversions below return
        // their input unchanged.
        return 1e9;
    }

    UInt64 AudioConvertHostTimeToNanos(UInt64 hostTime)
    {
        return hostTime;
    }

    UInt64 AudioConvertNanosToHostTime(UInt64 nanos)
    {
        return nanos;
    }
} // namespace Pellam::Platform::AudioUnit
