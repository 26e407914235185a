#include "Pellam/System/CThread.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cxxabi.h>
#include <sched.h>
#include <unistd.h>

namespace Pellam::System
{
    CThread::CThread(EntryFunction function, void* argument, bool start)
        : m_Handle(), m_Argument(argument), m_Proc(function), m_Joinable(false)
    {
        if (start)
            Start(-1.0f);
    }

    CThread::~CThread()
    {
        m_Proc = nullptr;
    }

    int CThread::Start(float priority)
    {
        // The handle is stored by the creation itself, before the body can ask IsCurrentThread.
        const int created = pthread_create(&m_Handle, nullptr, &CThread::Run, this);
        if (created != 0)
            return created;
        m_Joinable = true;
        if (priority >= 0.0f)
            return ApplyPriority(m_Handle, priority);
        return 0;
    }

    int CThread::Cancel()
    {
        if (!m_Joinable)
            return ESRCH;
        return pthread_cancel(m_Handle);
    }

    bool CThread::IsCurrentThread()
    {
        return pthread_equal(pthread_self(), m_Handle) != 0;
    }

    int CThread::Join(int timeoutMs)
    {
        if (timeoutMs != -1)
            return 0;
        if (!m_Joinable)
            return ESRCH;
        const int result = pthread_join(m_Handle, nullptr);
        if (result == 0)
            m_Joinable = false;
        return result;
    }

    pthread_t CThread::GetHandle()
    {
        return m_Handle;
    }

    bool CThread::SetPriority(pthread_t thread, float priority)
    {
        return ApplyPriority(thread, priority) == 0;
    }

    pthread_t CThread::GetCurrentThreadHandle()
    {
        return pthread_self();
    }

    int CThread::Join(pthread_t thread)
    {
        return pthread_join(thread, nullptr);
    }

    bool CThread::IsSameThread(pthread_t a, pthread_t b)
    {
        return pthread_equal(a, b) != 0;
    }

    int CThread::GetCPUCount()
    {
        return ProcessorCountFromQuery(sysconf(_SC_NPROCESSORS_ONLN));
    }

    void* CThread::Run(void* thread)
    {
        auto* self = static_cast<CThread*>(thread);
        // Nothing above a thread's body can handle its exception: it ends the thread, not the process.
        // Cancellation unwinds as an exception of no C++ type, and must go on to the thread's end.
        try
        {
            if (self->m_Proc != nullptr)
                self->m_Proc(self->m_Argument);
        }
        catch (...)
        {
            if (abi::__cxa_current_exception_type() == nullptr)
                throw;
        }
        return nullptr;
    }

    int CThread::ApplyPriority(pthread_t thread, float priority)
    {
        int policy = 0;
        sched_param parameters{};
        if (const int result = pthread_getschedparam(thread, &policy, &parameters); result != 0)
            return result;
        const int minimum = sched_get_priority_min(policy);
        const int maximum = sched_get_priority_max(policy);
        if (minimum == -1 || maximum == -1)
            return EINVAL;
        parameters.sched_priority = MapThreadPriority(priority, minimum, maximum);
        return pthread_setschedparam(thread, policy, &parameters);
    }

    int MapThreadPriority(float priority, int minimum, int maximum)
    {
        const float range = static_cast<float>(static_cast<std::int64_t>(maximum) - minimum);
        const float scaled = std::trunc(range * priority);
        // Far beyond any int either way; keeps the conversion below defined.
        constexpr float kLimit = 4.0e18f;
        std::int64_t offset = 0;
        if (scaled >= kLimit)
            offset = static_cast<std::int64_t>(kLimit);
        else if (scaled <= -kLimit)
            offset = -static_cast<std::int64_t>(kLimit);
        else if (!std::isnan(scaled))
            offset = static_cast<std::int64_t>(scaled);
        const std::int64_t result = static_cast<std::int64_t>(minimum) + offset;
        if (result > INT_MAX)
            return INT_MAX;
        if (result < INT_MIN)
            return INT_MIN;
        return static_cast<int>(result);
    }

    int ProcessorCountFromQuery(long answer)
    {
        if (answer < 1)
            return 1;
        return answer > INT_MAX ? INT_MAX : static_cast<int>(answer);
    }
} // namespace Pellam::System
