#pragma once

#include "Pellam/Core/THolder.h"
#include "Pellam/DataModel/CParamTextControl.h"
#include "Pellam/DataModel/CStringControl.h"
#include "Pellam/GUI/OSX/CTextEditBoxBase.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A system text field showing a parameter's value as text: what is typed sets the parameter once the edit ends
    // (read as a number, limited to the range; a text that is no number leaves the parameter and brings its text
    // back), and the edit is one gesture of the parameter. The parameter is connected through the text control.
    class CGUISysParamTextEditBox : public Core::THolder<Controls::CParamTextControl>,
                                    public GUI::Widgets::CTextEditBoxBase
    {
    public:
        // The parameter is borrowed and may be null.
        explicit CGUISysParamTextEditBox(ICaptureParam* param = nullptr);

        Controls::CParamTextControl& GetTextControl() { return m_Held; }
    };

    // A system text field showing a model string: every keystroke writes the string, and the edit is one gesture
    // of the string. The string is connected through the string control.
    class CGUISysStringEditBox : public Core::THolder<Controls::CStringControl>, public GUI::Widgets::CTextEditBoxBase
    {
    public:
        // The string is borrowed and may be null.
        explicit CGUISysStringEditBox(ICaptureString* string = nullptr);

        Controls::CStringControl& GetStringControl() { return m_Held; }
    };
} // namespace Pellam::DataModel::GUIWidgets
