#pragma once

// Inside the platform library only: the loops of menus and panels that wait for a user, answered from the scripted
// queue of modal answers (Testing/AppKitTesting.h) instead.
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/CRunLoop.h"

#include <functional>
#include <string>
#include <vector>

namespace Pellam::Platform::AppKit::Detail
{
    // The next scripted answer, taken from the front of the queue; false when none is left.
    bool TakeModalAnswer(std::string& answer);

    enum class EScriptedAnswer
    {
        // The loop goes on with the next answer.
        kContinue,
        // The loop ends.
        kEnd,
        // Not an answer of this loop: reported, and the loop ends.
        kNotUnderstood,
    };

    // Runs the main run loop in the mode and hands every scripted answer but "wait MS" to handle until it ends the
    // loop; "wait MS" moves the virtual clock on and runs the mode's timers. With no answer left, or one that is not
    // understood, the loop reports a fault naming itself and ends at once: false then, true when handle ended it.
    bool RunScriptedLoop(const char* name, RunLoop::EMode mode,
                         const std::function<EScriptedAnswer(const std::string& answer)>& handle);

    // What menus and panels showed, for tests.
    struct CControlRecords
    {
        std::vector<Testing::CMenuRecord> m_Menus;
        std::vector<Testing::CPanelRecord> m_Panels;
    };
    CControlRecords& ControlRecords();
    // Forgets them.
    void ResetControlsForTests();
} // namespace Pellam::Platform::AppKit::Detail
