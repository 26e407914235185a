#pragma once

#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCaptureText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TICaptureValue.h"
#include "Pellam/DataModel/TIValue.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CLightWidgetAdapter.h"
#include "Pellam/GUI/OSX/CScrollablePane.h"
#include "Pellam/GUI/OSX/CTextEditBoxBase.h"

#include <memory>
#include <vector>

namespace Pellam::DataModel::Objects
{
    class CMultipleCaptureParamLink;
}

namespace Pellam::DataModel::GUIWidgets
{
    class CGUISysParamCheckBox;
    class CGUISysParamTextEditBox;
} // namespace Pellam::DataModel::GUIWidgets

namespace Pellam::GUI::LightWidgets
{
    class CGraphicsLightWidget;
    class CTextLightWidget;
} // namespace Pellam::GUI::LightWidgets

namespace Pellam::Audio::Plugin
{
    // The "General" page of the plug-in settings dialog: the skin file (typed or browsed, greyed out while the
    // "Use global skin" box is ticked) and the output data refresh rate. Every control edits the value it was given
    // at once; the opener decides whether those values are kept. The rows are built when the pane's native view is
    // made and released when it goes. Interface thread only.
    class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
    {
    public:
        using CBoolParam = DataModel::TCaptureValueWrapper<Core::TIValue<bool>, DataModel::Objects::IConstParamInfo,
                                                           DataModel::Objects::CParamInfo, bool, bool>;
        using CRateParam = DataModel::TCaptureValueWrapper<Core::TIValue<double>, DataModel::Objects::IConstParamInfo,
                                                           DataModel::Objects::CParamInfo, double, double>;
        using CEnabledParam = DataModel::TCaptureValueWrapper<Core::IEnable, DataModel::Objects::IConstParamInfo,
                                                              DataModel::Objects::CParamInfo, bool, bool>;

        // Refresh rates the box accepts, in Hz.
        static constexpr double kMinRefreshRate = 1.0;
        static constexpr double kMaxRefreshRate = 500.0;
        static constexpr double kDefaultRefreshRate = 20.0;

        // Everything is borrowed and must outlive the pane; useGlobalSkin and refreshRate may be null, which leaves
        // out their rows.
        CGeneralSettingsPane(DataModel::TICaptureValue<const char*>* skinPath, Core::TIValue<bool>* useGlobalSkin,
                             Core::TIValue<double>* refreshRate);
        CGeneralSettingsPane(const CGeneralSettingsPane&) = delete;
        CGeneralSettingsPane& operator=(const CGeneralSettingsPane&) = delete;
        ~CGeneralSettingsPane() override;

        // Whether the skin file rows are built; set before the native view is made.
        void SetShowSkinFile(bool show) { m_ShowSkinFile = show; }
        bool IsShowingSkinFile() const { return m_ShowSkinFile; }
        // Whether the pane has a row to show: the refresh rate or the skin file.
        bool HasContent() const;

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;
        // "Browse...": a skin file from the open panel, the current one proposed when it exists.
        void OnBrowseClicked();

        // What the pane is made of, for those who look at it; the optional parts are null when left out.
        GUI::Widgets::CTextEditBoxBase& GetSkinPathBox() { return m_SkinPathBox; }
        GUI::Widgets::CButton& GetBrowseButton() { return m_BrowseButton; }
        DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalSkinCheckBox() const
        {
            return m_UseGlobalSkinBox.get();
        }
        DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshRateBox() const { return m_RefreshRateBox.get(); }
        CBoolParam* GetUseGlobalSkinParam() const { return m_UseGlobalSkinParam.get(); }
        CRateParam* GetRefreshRateParam() const { return m_RefreshRateParam.get(); }
        GUI::CLightWidgetAdapter& GetContentHost() { return m_ContentHost; }

    private:
        // Greys the widget out through the skin choice link while "Use global skin" is ticked.
        void BindEnabledState(GUI::IWidget& widget);
        GUI::LightWidgets::CTextLightWidget& MakeLabel(std::unique_ptr<GUI::LightWidgets::CTextLightWidget>& label,
                                                       const char* text);
        void ClearContent();

        Core::TCommand<CGeneralSettingsPane> m_BrowseCommand{this, &CGeneralSettingsPane::OnBrowseClicked};
        // Owns the light widget the labels are children of; the native controls are made inside it.
        GUI::LightWidgets::CGraphicsLightWidget* m_ContentWidget;
        GUI::CLightWidgetAdapter m_ContentHost;
        // Stands for a missing skin path value.
        DataModel::CCaptureText m_NoSkinPath;
        DataModel::TICaptureValue<const char*>& m_SkinPath;
        GUI::Widgets::CTextEditBoxBase m_SkinPathBox;
        std::unique_ptr<GUI::LightWidgets::CTextLightWidget> m_SkinPathLabel;
        GUI::Widgets::CButton m_BrowseButton;
        std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_UseGlobalSkinBox;
        std::unique_ptr<GUI::LightWidgets::CTextLightWidget> m_UseGlobalSkinLabel;
        std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> m_RefreshRateBox;
        std::unique_ptr<GUI::LightWidgets::CTextLightWidget> m_RefreshRateLabel;
        std::unique_ptr<GUI::LightWidgets::CTextLightWidget> m_HzLabel;
        std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink> m_SkinChoiceLink;
        std::unique_ptr<CBoolParam> m_UseGlobalSkinParam;
        std::unique_ptr<CRateParam> m_RefreshRateParam;
        std::vector<std::unique_ptr<CEnabledParam>> m_EnabledParams;
        bool m_ShowSkinFile = true;
    };
} // namespace Pellam::Audio::Plugin
