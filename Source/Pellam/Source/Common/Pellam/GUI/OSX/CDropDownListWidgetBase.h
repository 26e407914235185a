#pragma once

#include "Pellam/Core/TArgCommand.h"
#include "Pellam/GUI/IDropDownListEventsHandler.h"
#include "Pellam/GUI/OSX/CWidget.h"

namespace Pellam::Graphics
{
    class IFont;
}

namespace Pellam::GUI::Widgets
{
    // A native drop-down list: a pop-up button with a list of text items, one of them shown as selected. A choice by
    // the user selects the item and goes to the events handler of the derived class, which may delete the list. The
    // items and the selection live in the native pop-up alone: before it exists the list reads empty and takes no
    // item. Interface thread only.
    class CDropDownListWidgetBase : public CWidget
    {
    public:
        ~CDropDownListWidgetBase() override;

        bool CreateNative(IWidget& parent) override;

        // The index of the new item; -1 when none was added (no native pop-up). Equal texts are all kept; null
        // counts as empty.
        int AddItem(const char* text);
        // index, or -1 when nothing was inserted (no native pop-up, a negative index); past the end appends.
        int InsertItem(int index, const char* text);
        void RemoveItem(int index);
        void RemoveAllItems();
        int GetItemCount() const;
        // Calls no handler; out of range selects nothing.
        void SelectItem(int index);
        // -1 for none.
        int GetSelectedIndex() const;
        // A sizing hint without effect here: answers itemCount.
        int SetListMetrics(int itemCount, int textWidth);
        // Keeps a copy of the font.
        void SetFont(const Graphics::IFont& font);
        // A copy of the default font until one is set.
        Graphics::IFont& GetFont();
        const Graphics::IFont& GetFont() const;

        virtual IDropDownListEventsHandler& GetEventsHandler() = 0;

    protected:
        // 80 x 25, may become the key view.
        CDropDownListWidgetBase();

    private:
        void OnSelection(int index);

        Core::TArgCommand<CDropDownListWidgetBase, int> m_SelectionCommand;
        Platform::ObjC::id m_MenuItemTarget;
        mutable Graphics::IFont* m_Font = nullptr;
        // Set while a choice runs: tells it that the list went.
        bool* m_Destroyed = nullptr;
    };
} // namespace Pellam::GUI::Widgets
