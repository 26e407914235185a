#include "Platform/CoreFoundation/CFRunLoop.h"

#include "Platform/RunLoop/Clock.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        constexpr RunLoop::EMode kEachMode[] = {RunLoop::kDefaultMode, RunLoop::kModalPanelMode,
                                                RunLoop::kEventTrackingMode};

        // Kept for the life of the process.
        CFStringRef MakeProcessString(const char* text)
        {
            return CFStringCreateWithCString(text, kCFStringEncodingUTF8);
        }

        unsigned ModesOf(CFStringRef mode)
        {
            return mode != nullptr ? CFRunLoopModesOfName(mode->GetUTF8().c_str()) : 0u;
        }

        // Seconds to nanoseconds, saturated; NaN gives fallback.
        std::int64_t SecondsToNs(double seconds, std::int64_t fallback)
        {
            const double ns = seconds * 1e9;
            if (std::isnan(ns))
                return fallback;
            if (ns >= 9.2e18)
                return std::numeric_limits<std::int64_t>::max();
            if (ns <= -9.2e18)
                return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(std::llround(ns));
        }
    } // namespace

    struct CRunLoopTimerAccess
    {
        static void Fire(RunLoop::CRunLoopTimer& timer, void* info)
        {
            const auto* object = static_cast<const CRunLoopTimerObject*>(info);
            if (timer.GetIntervalNs() == 0)
            {
                // A timer that fires once has left its loop.
                const std::lock_guard lock(object->m_Lock);
                object->m_Valid = false;
                object->m_Loop = nullptr;
            }
            // The callout may release the timer: nothing of it is used afterwards.
            object->m_Callout(object, object->m_Context.info);
        }

        static void Invalidate(const CRunLoopTimerObject& object)
        {
            CFRunLoopRef loop = nullptr;
            {
                const std::lock_guard lock(object.m_Lock);
                object.m_Valid = false;
                loop = object.m_Loop;
                object.m_Loop = nullptr;
            }
            if (loop != nullptr)
                for (RunLoop::EMode mode : kEachMode)
                    loop->RemoveTimer(object.m_Timer, mode);
        }

        static void Add(CFRunLoopRef loop, const CRunLoopTimerObject& object, unsigned modes)
        {
            const std::lock_guard lock(object.m_Lock);
            if (!object.m_Valid || (object.m_Loop != nullptr && object.m_Loop != loop))
                return;
            for (RunLoop::EMode mode : kEachMode)
                if ((modes & mode) != 0 && loop->AddTimer(object.m_Timer, mode))
                    object.m_Loop = loop;
        }

        static void Remove(CFRunLoopRef loop, const CRunLoopTimerObject& object, unsigned modes)
        {
            const std::lock_guard lock(object.m_Lock);
            if (object.m_Loop != loop)
                return;
            bool stays = false;
            for (RunLoop::EMode mode : kEachMode)
            {
                if ((modes & mode) != 0)
                    loop->RemoveTimer(object.m_Timer, mode);
                stays = stays || loop->ContainsTimer(object.m_Timer, mode);
            }
            if (!stays)
                object.m_Loop = nullptr;
        }

        static bool Contains(CFRunLoopRef loop, const CRunLoopTimerObject& object, unsigned modes)
        {
            for (RunLoop::EMode mode : kEachMode)
                if ((modes & mode) != 0 && !loop->ContainsTimer(object.m_Timer, mode))
                    return false;
            return true;
        }

        static bool IsValid(const CRunLoopTimerObject& object)
        {
            const std::lock_guard lock(object.m_Lock);
            return object.m_Valid;
        }

        static double Interval(const CRunLoopTimerObject& object)
        {
            return static_cast<double>(object.m_Timer->GetIntervalNs()) * 1e-9;
        }
    };

    const CFStringRef kCFRunLoopDefaultMode = MakeProcessString("kCFRunLoopDefaultMode");
    const CFStringRef kCFRunLoopCommonModes = MakeProcessString("kCFRunLoopCommonModes");

    unsigned CFRunLoopModesOfName(const char* name)
    {
        if (name == nullptr)
            return 0;
        if (std::strcmp(name, "kCFRunLoopDefaultMode") == 0)
            return RunLoop::kDefaultMode;
        if (std::strcmp(name, "NSModalPanelRunLoopMode") == 0)
            return RunLoop::kModalPanelMode;
        if (std::strcmp(name, "NSEventTrackingRunLoopMode") == 0)
            return RunLoop::kEventTrackingMode;
        if (std::strcmp(name, "kCFRunLoopCommonModes") == 0)
            return RunLoop::kCommonModes;
        return 0;
    }

    CFRunLoopRef CFRunLoopGetCurrent()
    {
        return &RunLoop::GetCurrentRunLoop();
    }

    CFRunLoopRef CFRunLoopGetMain()
    {
        return &RunLoop::GetMainRunLoop();
    }

    SInt32 CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled)
    {
        const unsigned modes = ModesOf(mode);
        if (modes != RunLoop::kDefaultMode && modes != RunLoop::kModalPanelMode && modes != RunLoop::kEventTrackingMode)
            return kCFRunLoopRunFinished;
        const RunLoop::ERunResult result = RunLoop::GetCurrentRunLoop().RunInMode(
            static_cast<RunLoop::EMode>(modes), SecondsToNs(seconds, 0), returnAfterSourceHandled != 0);
        return static_cast<SInt32>(result);
    }

    CFAbsoluteTime CFAbsoluteTimeGetCurrent()
    {
        return static_cast<double>(RunLoop::GetCurrentTimeNs()) * 1e-9;
    }

    CRunLoopTimerObject::CRunLoopTimerObject(CFRunLoopTimerCallBack callout, const CFRunLoopTimerContext& context)
        : m_Callout(callout), m_Context(context)
    {}

    CRunLoopTimerObject::~CRunLoopTimerObject()
    {
        CRunLoopTimerAccess::Invalidate(*this);
        // Returns at once inside this timer's own callout.
        m_Timer->WaitForCallout();
        if (m_Context.release != nullptr)
            m_Context.release(m_Context.info);
    }

    CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                           CFOptionFlags, CFIndex, CFRunLoopTimerCallBack callout,
                                           CFRunLoopTimerContext* context)
    {
        if (callout == nullptr)
            return nullptr;
        CFRunLoopTimerContext copy{};
        if (context != nullptr)
            copy = *context;
        if (copy.retain != nullptr)
            copy.info = const_cast<void*>(copy.retain(copy.info));
        auto* object = new CRunLoopTimerObject(callout, copy);
        const std::int64_t intervalNs = std::max<std::int64_t>(SecondsToNs(interval, 0), 0);
        // The timer goes with the module of the callout it forwards to.
        object->m_Timer = std::make_shared<RunLoop::CRunLoopTimer>(SecondsToNs(fireDate, RunLoop::GetCurrentTimeNs()),
                                                                   intervalNs, &CRunLoopTimerAccess::Fire, object,
                                                                   reinterpret_cast<const void*>(callout));
        return object;
    }

    void CFRunLoopAddTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode)
    {
        if (loop != nullptr && timer != nullptr)
            CRunLoopTimerAccess::Add(loop, *timer, ModesOf(mode));
    }

    void CFRunLoopRemoveTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode)
    {
        if (loop != nullptr && timer != nullptr)
            CRunLoopTimerAccess::Remove(loop, *timer, ModesOf(mode));
    }

    Boolean CFRunLoopContainsTimer(CFRunLoopRef loop, CFRunLoopTimerRef timer, CFStringRef mode)
    {
        const unsigned modes = ModesOf(mode);
        if (loop == nullptr || timer == nullptr || modes == 0)
            return false;
        return CRunLoopTimerAccess::Contains(loop, *timer, modes);
    }

    void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer)
    {
        if (timer != nullptr)
            CRunLoopTimerAccess::Invalidate(*timer);
    }

    Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer)
    {
        return timer != nullptr && CRunLoopTimerAccess::IsValid(*timer);
    }

    CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer)
    {
        return timer != nullptr ? CRunLoopTimerAccess::Interval(*timer) : 0.0;
    }

    CFTypeID CFRunLoopTimerGetTypeID()
    {
        return kCFRunLoopTimerTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
