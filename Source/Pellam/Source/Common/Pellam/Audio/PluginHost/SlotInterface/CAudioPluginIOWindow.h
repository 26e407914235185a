#pragma once

#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TArgCommandWrapper.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CDropDownList.h"
#include "Pellam/GUI/OSX/CWindow.h"

#include <memory>
#include <vector>

namespace Pellam::Audio::Plugin
{
    class IAudioProcessor;
}

namespace Pellam::DataModel::GUIWidgets
{
    class CGUISysParamCheckBox;
    class CGUISysParamDropDownList;
} // namespace Pellam::DataModel::GUIWidgets

namespace Pellam::GUI
{
    class CLightWidgetAdapter;
    class CWidgetLayoutCell;
    namespace LightWidgets
    {
        class CTextLightWidget;
    }
} // namespace Pellam::GUI

namespace Pellam::Layout
{
    class ILayoutCell;
}

namespace Pellam::Audio::PluginHost
{
    // The modal window in which the user edits one slot's channel routing: how many channels the hosted processor
    // gets in each direction ("Automatic" or a count), which host channel feeds each plug-in input, where each
    // plug-in output goes, and whether unused channels are muted. It edits the map it is given in place (the
    // caller's copy) and never touches the slot. Build it, run DoModal once, read the map. Interface thread only.
    class CAudioPluginIOWindow : public GUI::CWindow, public GUI::CWidgetEventsTarget
    {
    public:
        using CIntValue = DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                                          DataModel::Objects::CParamInfo, int, int>;
        using CBoolValue = DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                                           DataModel::Objects::CParamInfo, bool, bool>;

        // The map and the processor are borrowed and must outlive the window.
        CAudioPluginIOWindow(DSP::CProcessorIOMap& ioMap, Plugin::IAudioProcessor& processor, int hostInputsCount,
                             int hostOutputsCount);
        ~CAudioPluginIOWindow() override;
        CAudioPluginIOWindow(const CAudioPluginIOWindow&) = delete;
        CAudioPluginIOWindow& operator=(const CAudioPluginIOWindow&) = delete;

        // Shows the window centred on the screen (over the parent's window when given) and blocks until "Ok",
        // "Cancel", Escape or the close box; true only for "Ok".
        bool DoModal(GUI::IWidget* parent);

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;

        // What the window is made of, for those who look at it.
        DataModel::GUIWidgets::CGUISysParamDropDownList* GetInputsCountList() const { return m_inputsCountList.get(); }
        DataModel::GUIWidgets::CGUISysParamDropDownList* GetOutputsCountList() const
        {
            return m_outputsCountList.get();
        }
        GUI::Widgets::CDropDownList& GetInputChannelList(int i) { return *m_inputChannelLists[i]; }
        GUI::Widgets::CDropDownList& GetOutputChannelList(int i) { return *m_outputChannelLists[i]; }
        GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
        GUI::Widgets::CButton& GetCancelButton() { return m_cancelButton; }

    protected:
        // A titled, closable window.
        bool CreateNative(Platform::ObjC::id parent) override;
        // Builds the controls into the content widget.
        virtual void OnCreateContent();

    private:
        void SetUpCount(CIntValue& value, int channels);
        void CreateCountRow(GUI::IWidget& content, GUI::CWidgetLayoutCell& root, const char* title, const char* format,
                            CIntValue& value, int automaticCount,
                            std::unique_ptr<DataModel::GUIWidgets::CGUISysParamDropDownList>& list);
        Layout::ILayoutCell* CreateChannelColumn(GUI::IWidget& content, const char* title, bool inputs);
        GUI::CLightWidgetAdapter& MakeLabel(GUI::IWidget& content, const char* text, int width);
        void UpdateRows();
        void UpdateChannelLists();
        void FillChannelList(GUI::Widgets::CDropDownList& list, int hostChannels, int channel);
        void OnCountChanged();
        void OnInputChannelSelected(int channel);
        void OnOutputChannelSelected(int channel);
        void OnOkClicked();
        void OnCancelClicked();
        void OnOk();
        void OnCancel();
        void Close(bool accepted);

        using CChannelCommand = Core::TArgCommand<CAudioPluginIOWindow, int>;
        using CChannelListener = Core::TArgCommandWrapper<CChannelCommand>;

        DSP::CProcessorIOMap& m_ioMap;
        Plugin::IAudioProcessor& m_processor;
        int m_hostInputsCount;
        int m_hostOutputsCount;
        int m_pluginInputsCount;
        int m_pluginOutputsCount;
        CIntValue m_inputsCount;
        CIntValue m_outputsCount;
        CBoolValue m_muteUnusedChannels;

        std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> m_inputChannelLists;
        std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> m_outputChannelLists;
        std::vector<std::unique_ptr<CChannelListener>> m_inputChannelListeners;
        std::vector<std::unique_ptr<CChannelListener>> m_outputChannelListeners;
        // The cells of one channel row: its label and its list. Owned by the root cell; forgotten with it.
        struct CRow
        {
            GUI::CWidgetLayoutCell* label;
            GUI::CWidgetLayoutCell* list;
        };
        std::vector<CRow> m_inputRows;
        std::vector<CRow> m_outputRows;
        GUI::CWidgetLayoutCell* m_inputChannelsTitle = nullptr;
        GUI::CWidgetLayoutCell* m_outputChannelsTitle = nullptr;

        std::unique_ptr<DataModel::GUIWidgets::CGUISysParamDropDownList> m_inputsCountList;
        std::unique_ptr<DataModel::GUIWidgets::CGUISysParamDropDownList> m_outputsCountList;
        std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_muteCheckBox;
        GUI::Widgets::CButton m_okButton;
        GUI::Widgets::CButton m_cancelButton;

        Core::TCommand<CAudioPluginIOWindow> m_countListener{this, &CAudioPluginIOWindow::OnCountChanged};
        Core::TCommand<CAudioPluginIOWindow> m_okListener{this, &CAudioPluginIOWindow::OnOkClicked};
        Core::TCommand<CAudioPluginIOWindow> m_cancelListener{this, &CAudioPluginIOWindow::OnCancelClicked};
        // Posted through the window's invoker, so that the window closes after the click was handled.
        Core::TCommand<CAudioPluginIOWindow> m_onOk{this, &CAudioPluginIOWindow::OnOk};
        Core::TCommand<CAudioPluginIOWindow> m_onCancel{this, &CAudioPluginIOWindow::OnCancel};
        bool m_buttonsListened = false;

        bool m_accepted = false;
        bool m_updating = false;
        std::unique_ptr<GUI::CWidgetLayoutCell> m_rootCell;
        std::vector<std::unique_ptr<GUI::LightWidgets::CTextLightWidget>> m_labels;
        std::vector<std::unique_ptr<GUI::CLightWidgetAdapter>> m_labelAdapters;
    };
} // namespace Pellam::Audio::PluginHost
