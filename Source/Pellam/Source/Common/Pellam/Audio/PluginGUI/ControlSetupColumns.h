#pragma once

// What the control set-up dialog and the MIDI CC settings pane share: the response curve labels, the two fonts,
// the two-line column headers and the controls of one assignment's columns. Interface thread.

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/Graphics/CFont.h"

#include <memory>

namespace Pellam::Audio::Plugin
{
    class IMIDICCSetting;
}

namespace Pellam::GUI
{
    class CWidget;
    class ILightWidget;
    class IWidget;
} // namespace Pellam::GUI

namespace Pellam::GUI::LightWidgets
{
    class CTextLightWidget;
}

namespace Pellam::Layout
{
    class CGroupLayoutCell;
    class ILayoutCell;
} // namespace Pellam::Layout

namespace Pellam::DataModel::GUIWidgets
{
    class CGUIParamTextControl;
    class CGUISysParamCheckBox;
    class CGUISysParamDropDownList;
    class CGUISysParamTextEditBox;
} // namespace Pellam::DataModel::GUIWidgets

namespace Pellam::Audio::Plugin::ControlSetup
{
    // Parameter types of the model values.
    constexpr int kBooleanParam = 0;
    constexpr int kIntegerParam = 1;

    constexpr int kCurveCount = 13;
    constexpr int kLinearCurve = 6;
    constexpr int kMaxChannel = 16;
    constexpr int kMaxNumber = 127;
    constexpr int kDefaultNumber = 65;

    // The skin names of the response curves (0 to 12), then the labels the user reads (13 to 25).
    const char* GetResponseCurveName(int index);
    // The label of a curve value; null outside 0 to 12.
    const char* GetResponseCurveLabel(int curve);
    // The label of list item i: label i for an input setting, label 12 - i for an output setting.
    const char* GetResponseCurveItem(int item, bool output);

    // The lowest and default channel: 0 (any) for an input setting, 1 for an output setting.
    inline int GetFirstChannel(bool output)
    {
        return output ? 1 : 0;
    }

    // A getter and setter of an object seen as a model parameter.
    template <class T, class V>
    using TParamWrapper =
        DataModel::TCaptureValueWrapper<T, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, V, V>;

    // The model parameters of one assignment, over its setting; the change event is the setting's or, when null,
    // each wrapper's own.
    using CFlagValue = TParamWrapper<IMIDICCSetting, bool>;
    using CIntValue = TParamWrapper<IMIDICCSetting, int>;
    using CCurveValue = TParamWrapper<IMIDICCSetting, DataModel::EResponseCurve>;
    using CRangeValue = TParamWrapper<IMIDICCSetting, double>;
    CFlagValue* MakeAutomationValue(IMIDICCSetting& setting, Core::IEventProvider* changed);
    CFlagValue* MakeMidiValue(IMIDICCSetting& setting, Core::IEventProvider* changed);
    CIntValue* MakeChannelValue(IMIDICCSetting& setting, Core::IEventProvider* changed, bool output);
    CIntValue* MakeNumberValue(IMIDICCSetting& setting, Core::IEventProvider* changed);
    CCurveValue* MakeCurveValue(IMIDICCSetting& setting, Core::IEventProvider* changed);
    // A copy of the parameter's description (its defaults when null), named by the prefix and the name when a
    // prefix is given; the default is the parameter's minimum or maximum.
    CRangeValue* MakeRangeValue(IMIDICCSetting& setting, Core::IEventProvider* changed,
                                const DataModel::Objects::IConstParamInfo* info, bool max, const char* namePrefix);
    // Sets type, range and default of a description.
    void Describe(DataModel::Objects::CParamInfo& info, int type, double min, double max, double defaultValue);

    // The regular font (the system's default interface font) and its bold copy.
    struct CFonts
    {
        CFonts();
        Graphics::CFont m_Regular;
        Graphics::CFont m_Bold;
    };

    // A transparent one-line text in the font, added to the host (which owns it); the drawer sizes it to the text.
    GUI::LightWidgets::CTextLightWidget& AddText(GUI::ILightWidget& host, const char* text, const Graphics::IFont& font,
                                                 int horizontalAlignment);
    // A column of two texts, each centred; a null first line gives an empty group.
    Layout::CGroupLayoutCell* MakeHeader(GUI::ILightWidget& host, const char* line1, const char* line2,
                                         const Graphics::IFont& font1, const Graphics::IFont& font2);
    // The layout cell of a native widget or a light widget, at its current size.
    Layout::ILayoutCell* MakeCell(GUI::IWidget& widget);
    Layout::ILayoutCell* MakeCell(GUI::ILightWidget& widget);

    // The controls, made in the parent and refreshed from their parameter.
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> MakeCheckBox(GUI::IWidget& parent,
                                                                              DataModel::ICaptureParam& param);
    // An on/off push button titled "Learn", 60 x 25.
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> MakeLearnButton(GUI::IWidget& parent,
                                                                                 DataModel::ICaptureParam& param);
    // Content "{value}", 30 x 20.
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> MakeEditBox(GUI::IWidget& parent,
                                                                                DataModel::ICaptureParam& param);
    // The 13 curve labels of the direction, 72 x 22, in the font; the item index is the curve value.
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamDropDownList>
    MakeCurveList(GUI::IWidget& parent, DataModel::ICaptureParam& param, bool output, const Graphics::IFont& font);
    // The Min or Max drag text, added to the host (which owns it): "{text_value} {unit}" ("{text_value}" without a
    // unit), right-aligned, 70 pixels wide, 100 pixels of drag for the whole range, the up-down resize cursor.
    DataModel::GUIWidgets::CGUIParamTextControl& AddRangeControl(GUI::ILightWidget& host,
                                                                 DataModel::ICaptureParam& param, bool transparent,
                                                                 const Graphics::IFont& font);
} // namespace Pellam::Audio::Plugin::ControlSetup
