#pragma once

#include "Pellam/Core/CEnable.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/THolder.h"
#include "Pellam/DataModel/CActionInfo.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Pellam/DataModel/GUIWidgets/ParamPositionsList.h"
#include "Pellam/DataModel/IAction.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CMouseTarget.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    // The action of a parameter's drop-down button: it pops up a menu of every position of the parameter, centred
    // on its widget and labelled with the parameter's own texts, the current one checked, and sets the position
    // chosen; the menu is one edit of the parameter. It owns the parameter control. Parameters of more positions
    // than a menu takes open none (with a warning). The menu runs inside Execute, where anything may delete the
    // widget and the action with it: nothing of the action is touched afterwards. Interface thread only.
    class CDropDownListButtonAction : public Core::CEnable, public virtual Objects::IAction
    {
    public:
        // The widget is borrowed and may be null (set later); so is the parameter (connected through the control).
        CDropDownListButtonAction(GUI::ILightWidget* widget, ICaptureParam* param);
        // Closes an edit left open.
        ~CDropDownListButtonAction() override;
        CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
        CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;

        const Objects::IConstActionInfo& GetInfo() const override { return m_Info; }
        // Shows the menu and applies the choice; without a hosted widget it only counts itself running.
        void Execute() override;
        bool IsRunning() const override { return m_RunningCount != 0; }
        Core::IEventProvider& GetRunningChangedEvent() override { return m_RunningChangedEvent; }

        // The widget the menu is shown against.
        void SetWidget(GUI::ILightWidget* widget) { m_Widget = widget; }
        GUI::ILightWidget* GetWidget() const { return m_Widget; }
        // The most positions a menu lists.
        void SetMaxItemCount(int count) { m_MaxItemCount = count; }
        int GetMaxItemCount() const { return m_MaxItemCount; }

        Controls::CParamControl& GetParamControl() { return m_Control; }
        // Formats the item texts: the skin sets its converter's format.
        Controls::CParamTextViewer& GetItemTextViewer() { return m_ItemTextViewer; }

    private:
        // False when the action went meanwhile.
        bool ShowMenu();

        Objects::CActionInfo m_Info;
        // Takes the parameter's description to format each item's value as the parameter does.
        Objects::CCaptureParam m_ScratchParam;
        int m_RunningCount = 0;
        Core::CEventProvider m_RunningChangedEvent;
        GUI::ILightWidget* m_Widget;
        Controls::CParamControl m_Control;
        Controls::CParamTextViewer m_ItemTextViewer{&m_ScratchParam};
        int m_MaxItemCount = ParamPositionsList::kDefaultMaxItems;
        // Expires with the action.
        std::shared_ptr<int> m_LifeToken = std::make_shared<int>(0);
    };

    // Steps a drop-down button's parameter without opening its menu: the wheel (by one position per step, finer
    // with Shift), the arrow keys in the menu's order, '+' and '-' in value order, a right click or 'd' to the
    // default. It stands in front of the button's own control, which pushes the button and opens the menu. A key's
    // edit lasts until its key up, or until the focus goes or the control does. The parameter control is borrowed.
    // Interface thread only.
    class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
    {
    public:
        CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                      Controls::IParamControl* control);
        ~CSkinParamDropDownUserControl() override;
        CSkinParamDropDownUserControl(const CSkinParamDropDownUserControl&) = delete;
        CSkinParamDropDownUserControl& operator=(const CSkinParamDropDownUserControl&) = delete;

        bool OnRightClick(const GUI::IMouseEvent& event) override;
        bool OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        bool OnFocusLost(const GUI::IEvent& event) override;

    private:
        bool IsOwnKey(const GUI::IKeyEvent& event) const;
        void StepKey(const GUI::IKeyEvent& event);
        void ResetToDefault();

        Controls::IParamControl* m_Control;
        // A step key's edit is open.
        bool m_KeyEdit = false;
        // Expires with the control.
        std::shared_ptr<int> m_LifeToken = std::make_shared<int>(0);
    };

    // An image button that shows a parameter and pops up the menu of its values when clicked; the wheel, the step
    // keys and a right click change the value without the menu.
    class CGUIImageParamDropDownList : public Core::THolder<CDropDownListButtonAction, 0>, public CGUIImageActionButton
    {
    public:
        // The parameter is borrowed and may be null (connected later through the action's control).
        explicit CGUIImageParamDropDownList(ICaptureParam* param);
        ~CGUIImageParamDropDownList() override;

        CDropDownListButtonAction& GetAction() { return m_Held; }

        CSkinParamDropDownUserControl m_DropDownControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
