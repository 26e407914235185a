#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/ITimerProvider.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Pellam::Platform::RunLoop
{
    class CRunLoop;
    class CRunLoopTimer;
} // namespace Pellam::Platform::RunLoop

namespace Pellam::GUI
{
    // One run-loop timer per command, active in the default, modal-panel and event-tracking modes, so that
    // timers keep firing during modal sessions and while the user drags. The first tick comes one period after
    // StartTimer. Any thread may call it; StopTimer returns once the command's tick is not running on another
    // thread, so a command stopped with deleteCommand is never deleted while it runs.
    class COSXTimerProvider : public virtual Pellam::System::ITimerProvider
    {
    public:
        // runLoop may be null: the timers then wait, parked, for SetRunLoop.
        explicit COSXTimerProvider(Pellam::Platform::RunLoop::CRunLoop* runLoop = nullptr);
        // Removes every timer; the commands are not deleted.
        ~COSXTimerProvider() override;

        COSXTimerProvider(const COSXTimerProvider&) = delete;
        COSXTimerProvider& operator=(const COSXTimerProvider&) = delete;

        // Replaces any timer of the command; a period of 0 fires once. A null command does nothing.
        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override;
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override;

        // Moves every timer to the run loop; null parks them.
        void SetRunLoop(Pellam::Platform::RunLoop::CRunLoop* runLoop);

    private:
        struct CPointerHash
        {
            std::size_t operator()(const Pellam::Core::ICommand* command) const
            {
                const auto address = reinterpret_cast<std::uintptr_t>(command);
                return static_cast<std::size_t>(address + (address >> 3));
            }
        };

        using CTimers = std::unordered_map<Pellam::Core::ICommand*,
                                           std::shared_ptr<Pellam::Platform::RunLoop::CRunLoopTimer>, CPointerHash>;

        Pellam::Platform::RunLoop::CRunLoop* m_RunLoop;
        CTimers m_Timers;
        // Guards the two above.
        Pellam::System::CCriticalSection m_Lock;
    };
} // namespace Pellam::GUI
