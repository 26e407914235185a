#pragma once

#include "Platform/ObjC/Runtime.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace PellamTest
{
    // While it lives, the object runtime's faults are collected here instead of failing the running test (which
    // the test programs' main makes them do).
    class CRuntimeFaultCapture
    {
    public:
        CRuntimeFaultCapture() : m_Previous(Pellam::Platform::ObjC::SetFaultReporter(&Record)) { Take(); }
        ~CRuntimeFaultCapture() { Pellam::Platform::ObjC::SetFaultReporter(m_Previous); }

        CRuntimeFaultCapture(const CRuntimeFaultCapture&) = delete;
        CRuntimeFaultCapture& operator=(const CRuntimeFaultCapture&) = delete;

        // The faults reported since the last call.
        static std::vector<std::string> Take()
        {
            const std::lock_guard lock(Lock());
            return std::exchange(Faults(), {});
        }

    private:
        static void Record(const char* message)
        {
            const std::lock_guard lock(Lock());
            Faults().emplace_back(message);
        }
        static std::mutex& Lock()
        {
            static std::mutex lock;
            return lock;
        }
        static std::vector<std::string>& Faults()
        {
            static std::vector<std::string> faults;
            return faults;
        }

        Pellam::Platform::ObjC::FaultReporter m_Previous;
    };
} // namespace PellamTest
