#pragma once

#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Audio/PluginGUI/CGeneralSettingsPane.h"
#include "Pellam/Audio/PluginGUI/CMIDICCSettingsPane.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CTabWidget.h"
#include "Pellam/GUI/OSX/CWindow.h"
#include "Pellam/Serialization/ISerializable.h"

#include <memory>

namespace Pellam::Audio::Plugin
{
    // The modal window in which the user edits the plug-in's settings that are no parameters: the skin file (with
    // the choice to follow the global skin), the output data refresh rate, and the MIDI assignments of the input and
    // output parameters, on up to three tabs ("General", "Control Input", "Control Output") over "Ok" and "Cancel".
    // It edits the copies its opener hands it, live; the opener writes them back when ShowModal answers true.
    // "Cancel", Escape and the close box answer false. Interface thread only.
    class CPluginSettingsDialog : public virtual Serialization::ISerializable,
                                  public GUI::CWindow,
                                  public GUI::CWidgetEventsTarget
    {
    public:
        using CParams = Containers::IVector<DataModel::IConstCaptureParam>;
        using CSettings = Containers::IVector<IMIDICCSetting>;

        // The size of the tab view and of each page in it.
        static constexpr int kTabViewWidth = 710;
        static constexpr int kTabViewHeight = 540;
        static constexpr int kPaneWidth = 695;
        static constexpr int kPaneHeight = 510;

        // Everything is borrowed and must outlive the dialog. A side without settings gets no tab; the four values
        // may be null, which leaves out their rows.
        CPluginSettingsDialog(const IConstMIDICCMessage* lastMessage, DataModel::TICaptureValue<const char*>* skinPath,
                              CParams* inputParams, CSettings* inputSettings, CParams* outputParams,
                              CSettings* outputSettings, Core::TIValue<double>* refreshRate,
                              Core::TIValue<bool>* useGlobalSkin, Core::TIValue<bool>* inputUseGlobal,
                              Core::TIValue<bool>* outputUseGlobal);
        CPluginSettingsDialog(const CPluginSettingsDialog&) = delete;
        CPluginSettingsDialog& operator=(const CPluginSettingsDialog&) = delete;
        ~CPluginSettingsDialog() override;

        // Whether the "General" tab shows the skin file rows; set before the native window is made.
        void SetShowSkinFile(bool show);
        // Tab indexes count "General" as 0 even when that tab is left out: 1 and 2 always name the input and output
        // tabs. A negative index selects nothing.
        void SelectTab(int index);
        // Runs the window modally until it goes; true only when "Ok" closed it.
        bool ShowModal();

        // The view state: "v" (0) and "tab", the selected tab.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Selects the tab read, as the tab view counts them; false (and nothing selected) when a value is missing.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;

        // What the dialog is made of, for those who look at it.
        GUI::Widgets::CTabWidget& GetTabView() { return m_TabView; }
        CGeneralSettingsPane& GetGeneralPane() { return m_GeneralPane; }
        CMIDICCSettingsPane& GetInputPane() { return m_InputPane; }
        CMIDICCSettingsPane& GetOutputPane() { return m_OutputPane; }
        GUI::Widgets::CButton& GetOkButton() { return m_OkButton; }
        GUI::Widgets::CButton& GetCancelButton() { return m_CancelButton; }
        CSettings* GetInputSettings() const { return m_InputSettings; }
        CSettings* GetOutputSettings() const { return m_OutputSettings; }
        Core::TIValue<bool>* GetInputUseGlobal() const { return m_InputUseGlobal; }
        Core::TIValue<bool>* GetOutputUseGlobal() const { return m_OutputUseGlobal; }
        // How many tabs the last creation added.
        int GetTabCount() const { return m_TabCount; }
        bool HasGeneralTab() const { return m_HasGeneralTab; }

    protected:
        // A titled, closable window.
        bool CreateNative(Platform::ObjC::id parent) override;

    private:
        void OnOk();
        void OnCancel();
        void Close();
        void DestroyWindow();

        std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_OkCommand;
        std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_CancelCommand;
        GUI::Widgets::CTabWidget m_TabView;
        CGeneralSettingsPane m_GeneralPane;
        CMIDICCSettingsPane m_InputPane;
        CMIDICCSettingsPane m_OutputPane;
        GUI::Widgets::CButton m_OkButton;
        GUI::Widgets::CButton m_CancelButton;
        Core::TCommand<CPluginSettingsDialog> m_CloseCommand{this, &CPluginSettingsDialog::DestroyWindow};
        CSettings* m_InputSettings;
        CSettings* m_OutputSettings;
        Core::TIValue<bool>* m_InputUseGlobal;
        Core::TIValue<bool>* m_OutputUseGlobal;
        bool m_Result = false;
        bool m_HasGeneralTab = false;
        int m_TabCount = 0;
    };
} // namespace Pellam::Audio::Plugin
