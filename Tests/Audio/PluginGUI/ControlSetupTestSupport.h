#pragma once

// What the tests of the control set-up dialog and the MIDI CC settings pane share: the texts and controls their
// content is made of, read back from the widgets, and a capture that counts.

#include "Pellam/Containers/I2WaysIterator.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Pellam/GUI/ILightWidget.h"
#include "Pellam/GUI/LightWidgets/CTextLightWidget.h"
#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/NSPopUpButton.h"

#include <memory>
#include <string>
#include <vector>

namespace ControlSetupTestSupport
{
    namespace GUI = Pellam::GUI;
    namespace GW = Pellam::DataModel::GUIWidgets;
    namespace AppKit = Pellam::Platform::AppKit;

    // The light widgets of a host of one kind, in the order they were added.
    template <class W> std::vector<W*> LightWidgetsOf(GUI::ILightWidget& host)
    {
        std::vector<W*> found;
        std::unique_ptr<Pellam::Containers::I2WaysIterator<GUI::ILightWidget>> it(host.CreateChildrenIterator());
        for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
            if (auto* widget = dynamic_cast<W*>(&it->GetItem()))
                found.push_back(widget);
        return found;
    }

    // Every text of the host, in order, joined by "|".
    inline std::string TextsOf(GUI::ILightWidget& host)
    {
        std::string texts;
        for (auto* text : LightWidgetsOf<GUI::LightWidgets::CTextLightWidget>(host))
        {
            const char* value = text->m_Text.GetValue();
            texts += std::string(value != nullptr ? value : "") + "|";
        }
        return texts;
    }

    // The items of a native drop-down list.
    inline std::vector<std::string> ItemsOf(GW::CGUISysParamDropDownList& list)
    {
        std::vector<std::string> items;
        auto* popUp = AppKit::NSObjectCast<AppKit::NSPopUpButton>(list.GetNativeHandle());
        if (popUp == nullptr)
            return items;
        for (long i = 0; i < popUp->numberOfItems(); ++i)
        {
            AppKit::NSMenuItem* item = popUp->itemAtIndex(i);
            items.emplace_back(item != nullptr && item->title() != nullptr ? item->title()->UTF8String() : "");
        }
        return items;
    }

    inline std::string SelectedItemOf(GW::CGUISysParamDropDownList& list)
    {
        const std::vector<std::string> items = ItemsOf(list);
        const int index = list.GetSelectedIndex();
        return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : std::string();
    }

    inline std::string TextOf(GW::CGUIParamTextControl& control)
    {
        const char* text = control.m_TextViewer.GetValue();
        return text != nullptr ? text : "";
    }

    // Counts its executions.
    struct CCount : Pellam::Core::ICommand
    {
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // A capture that counts its gestures.
    class CCountingCapture : public Pellam::Core::CCapture
    {
    public:
        void Capture() override
        {
            ++m_Captures;
            CCapture::Capture();
        }
        void Release() override
        {
            ++m_Releases;
            CCapture::Release();
        }
        int m_Captures = 0;
        int m_Releases = 0;
    };
} // namespace ControlSetupTestSupport
