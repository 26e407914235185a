#pragma once

// Commands and locks shared by the tests of the thread-safe captures.

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace MTCaptureTestSupport
{
    class CFunctionCommand : public Pellam::Core::ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> run) : m_run(std::move(run)) {}
        void Execute() override { m_run(); }

    private:
        std::function<void()> m_run;
    };

    // A recursive lock that counts how often it was taken and how deep it is held (one thread only).
    class CCountingLock : public Pellam::Core::ILock
    {
    public:
        void Lock() override
        {
            m_section.Lock();
            ++locks;
            ++depth;
        }
        void Unlock() override
        {
            --depth;
            m_section.Unlock();
        }

        int locks = 0;
        int depth = 0;

    private:
        Pellam::System::CCriticalSection m_section;
    };

    class CForbiddenLock : public Pellam::Core::ILock
    {
    public:
        void Lock() override { ADD_FAILURE() << "locked"; }
        void Unlock() override { ADD_FAILURE() << "unlocked"; }
    };
} // namespace MTCaptureTestSupport
