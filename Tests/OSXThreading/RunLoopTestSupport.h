#pragma once

#include "Platform/RunLoop/CRunLoop.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace PellamTest
{
    // Collects what the run loops report instead of letting it reach the standard error.
    class CReportCapture
    {
    public:
        CReportCapture() : m_Previous(Pellam::Platform::RunLoop::SetExceptionReporter(&Record)) { Take(); }
        ~CReportCapture() { Pellam::Platform::RunLoop::SetExceptionReporter(m_Previous); }

        CReportCapture(const CReportCapture&) = delete;
        CReportCapture& operator=(const CReportCapture&) = delete;

        // The messages reported since the last call.
        static std::vector<std::string> Take()
        {
            std::lock_guard lock(Lock());
            return std::exchange(Messages(), {});
        }

    private:
        static void Record(const char* message)
        {
            std::lock_guard lock(Lock());
            Messages().emplace_back(message);
        }
        static std::mutex& Lock()
        {
            static std::mutex lock;
            return lock;
        }
        static std::vector<std::string>& Messages()
        {
            static std::vector<std::string> messages;
            return messages;
        }

        Pellam::Platform::RunLoop::ExceptionReporter m_Previous;
    };

    // A call that runs a body; its destructor tells whether it was performed or discarded.
    class CTestCall : public Pellam::Platform::RunLoop::ICall
    {
    public:
        CTestCall(std::function<void()> body, std::function<void(bool performed)> ended = {})
            : m_Body(std::move(body)), m_Ended(std::move(ended))
        {}
        ~CTestCall() override
        {
            if (m_Ended)
                m_Ended(m_Performed);
        }

        void Perform() override
        {
            m_Performed = true;
            if (m_Body)
                m_Body();
        }

    private:
        std::function<void()> m_Body;
        std::function<void(bool performed)> m_Ended;
        bool m_Performed = false;
    };

    inline bool Post(Pellam::Platform::RunLoop::CRunLoop& loop, std::function<void()> body,
                     unsigned modes = Pellam::Platform::RunLoop::kCommonModes,
                     std::function<void(bool performed)> ended = {})
    {
        std::unique_ptr<Pellam::Platform::RunLoop::ICall> call =
            std::make_unique<CTestCall>(std::move(body), std::move(ended));
        return loop.Perform(call, modes);
    }
} // namespace PellamTest
