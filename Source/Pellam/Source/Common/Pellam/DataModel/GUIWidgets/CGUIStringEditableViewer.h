#pragma once

#include "Pellam/DataModel/CStringControl.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/Graphics/CTextDrawer.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    class CGUISysStringFineEditDialog;

    // Shows the text of a model string and edits it: a click (or a double-click, as set) opens the string's fine
    // edit dialog at the pointer, a right click sets the string back to its description's default text as one
    // edit. The string is connected by identifier later.
    class CGUIStringEditableViewer : public GUI::CLightWidget
    {
    public:
        // The mouse gestures: opening the dialog, which it keeps until the next opening or its own end, and the
        // reset.
        class CMouseEvents : public GUI::CMouseTarget
        {
        public:
            CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner);
            ~CMouseEvents() override;
            CMouseEvents(const CMouseEvents&) = delete;
            CMouseEvents& operator=(const CMouseEvents&) = delete;

            bool OnLeftClick(const GUI::IMouseEvent& event) override;
            bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
            bool OnRightButtonDown(const GUI::IMouseEvent& event) override;

            // The dialog opened last; null before the first.
            CGUISysStringFineEditDialog* GetDialog() const { return m_Dialog.get(); }

        private:
            void OpenEditor(const GUI::IMouseEvent& event);

            CGUIStringEditableViewer& m_Owner;
            std::unique_ptr<CGUISysStringFineEditDialog> m_Dialog;
        };

        // The string is borrowed and may be null. transparent: no background is painted.
        explicit CGUIStringEditableViewer(ICaptureString* string = nullptr, bool transparent = true);
        ~CGUIStringEditableViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using GUI::CLightWidget::GetGraphics;

        // true: a single click opens the editor; false: a double-click does.
        void SetEditOnClick(bool editOnClick) { m_EditOnClick = editOnClick; }
        bool IsEditOnClick() const { return m_EditOnClick; }

        Controls::CStringControl m_Control;
        Graphics::CTextDrawer m_Drawer{m_Control};
        CMouseEvents m_MouseEvents{nullptr, *this};

    private:
        bool m_EditOnClick = true;
    };
} // namespace Pellam::DataModel::GUIWidgets
