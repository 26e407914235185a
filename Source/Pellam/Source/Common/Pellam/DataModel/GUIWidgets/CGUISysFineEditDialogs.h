#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CWindow.h"

#include <memory>

namespace Pellam::GUI
{
    class IObject;
}

namespace Pellam::DataModel::Controls
{
    class IParamControl;
}

namespace Pellam::DataModel::GUIWidgets
{
    // What both fine edit dialogs share: a small titled panel without window buttons holding one text field. The
    // panel closes as soon as Return is released in the field, Escape is pressed, the field loses the keyboard
    // focus, or the panel stops being the key window (then after the event that moved the focus). The edited
    // value is held captured while the panel is open, so that the edit is one gesture; a dialog deleted while its
    // panel is open lets go of it too. Interface thread only.
    template <class EditBox> class TGUISysFineEditDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
    {
    public:
        ~TGUISysFineEditDialog() override;
        TGUISysFineEditDialog(const TGUISysFineEditDialog&) = delete;
        TGUISysFineEditDialog& operator=(const TGUISysFineEditDialog&) = delete;

        // The field's width in pixels; its height stays.
        void SetEditBoxWidth(int pixels);
        EditBox& GetEditBox() { return m_EditBox; }

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }

    protected:
        template <class... Args> explicit TGUISysFineEditDialog(Args&&... args);

        // A titled utility panel that cannot be closed, without zoom and minimise buttons.
        bool CreateNative(Platform::ObjC::id parent) override;

        // The common start of a creation: Escape closes, the default handler hears of it, nothing watches yet.
        void BeginCreation(const GUI::IWindowCreateEvent& event);
        // Places the field as the panel's only content, selects its text, gives it the focus, then starts
        // watching. False when the panel has no content widget.
        bool PlaceEditBox();
        // Stops the closer and the focus watcher.
        void StopWatching();

        EditBox m_EditBox;

    private:
        void OnWindowFocusChanged();
        void CloseNow();

        Core::TCommand<TGUISysFineEditDialog> m_FocusWatcher{this, &TGUISysFineEditDialog::OnWindowFocusChanged};
        Core::TCommand<TGUISysFineEditDialog> m_Closer{this, &TGUISysFineEditDialog::CloseNow};
    };

    // The fine edit dialog of a parameter control: the field shows the value of the control's parameter (following
    // the control to another parameter) and sets the parameter when its edit ends, read as a number and limited to
    // the range. The panel's title is the parameter's name.
    class CGUISysParamFineEditDialog : public TGUISysFineEditDialog<CGUISysParamTextEditBox>
    {
    public:
        // The control is borrowed and must outlive the dialog.
        explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
        ~CGUISysParamFineEditDialog() override;

        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;

    private:
        void FollowParam();
        // Disconnects the field and ends the control's edit, when the panel holds it.
        void LetGo();

        Controls::IParamControl& m_Control;
        Core::TCommand<CGUISysParamFineEditDialog> m_ParamFollower{this, &CGUISysParamFineEditDialog::FollowParam};
        bool m_Holding = false;
    };

    // The fine edit dialog of a string: every keystroke in the field writes the string. The panel's title is the
    // string's name.
    class CGUISysStringFineEditDialog : public TGUISysFineEditDialog<CGUISysStringEditBox>
    {
    public:
        // The string is borrowed, may be null and must outlive the dialog.
        explicit CGUISysStringFineEditDialog(ICaptureString* string);
        ~CGUISysStringFineEditDialog() override;

        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;

    private:
        void LetGo();

        ICaptureString* m_String;
        bool m_Holding = false;
    };

    extern template class TGUISysFineEditDialog<CGUISysParamTextEditBox>;
    extern template class TGUISysFineEditDialog<CGUISysStringEditBox>;

    // How a widget opens a fine edit dialog that it keeps: the dialog it opened before is deleted; the new one is
    // created hidden as a child of the opener's window, its top-left corner put at a point of the screen, brought
    // to the top level and shown.
    void ShowFineEditDialog(std::unique_ptr<CGUISysParamFineEditDialog>& dialog, Controls::IParamControl& control,
                            const GUI::IObject* opener, const Core::C2DPoint& screenPoint);
    void ShowFineEditDialog(std::unique_ptr<CGUISysStringFineEditDialog>& dialog, ICaptureString* string,
                            const GUI::IObject* opener, const Core::C2DPoint& screenPoint);
} // namespace Pellam::DataModel::GUIWidgets
