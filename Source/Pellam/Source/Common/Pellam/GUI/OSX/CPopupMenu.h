#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/GUI/OSX/CMenuBase.h"

namespace Pellam::GUI
{
    class IWidget;

    // A context menu shown at a point of the screen, which reports the item chosen in it.
    class CPopupMenu : public CMenuBase
    {
    public:
        CPopupMenu();
        ~CPopupMenu() override;

        void OnItemSelected(int index) override;

        // Shows the menu at screenPoint (top-left coordinates of the primary screen) over the parent's view and
        // returns once the user chose or dismissed it: the index of the item chosen in this menu, -1 when the menu
        // was dismissed or the choice lay in a sub-menu (whose action still ran).
        virtual int Popup(const IWidget& parent, const Core::C2DPoint& screenPoint);
        // The same over a view (nil: the screen).
        virtual int Popup(Platform::ObjC::id view, const Core::C2DPoint& screenPoint);

    private:
        int m_SelectedIndex = -1;
    };
} // namespace Pellam::GUI
