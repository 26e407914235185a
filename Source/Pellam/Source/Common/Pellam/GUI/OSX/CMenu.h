#pragma once

#include "Pellam/GUI/OSX/CMenuBase.h"

namespace Pellam::GUI
{
    // A titled menu: a sub-menu, or a menu that other code shows. Choosing an item executes its action.
    class CMenu : public CMenuBase
    {
    public:
        explicit CMenu(const char* title);
        ~CMenu() override;

        void OnItemSelected(int index) override;
    };
} // namespace Pellam::GUI
