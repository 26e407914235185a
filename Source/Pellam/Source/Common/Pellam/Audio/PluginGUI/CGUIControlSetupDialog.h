#pragma once

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Audio/MIDI/CMIDILearner.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TConstCommand.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/OSX/CLightWidgetAdapter.h"
#include "Pellam/GUI/OSX/CWidget.h"
#include "Pellam/GUI/OSX/CWindow.h"

#include <memory>
#include <vector>

namespace Pellam::Core
{
    class ICapture;
    class IConstCapture;
} // namespace Pellam::Core

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;
}

namespace Pellam::Audio::Plugin
{
    class IConstMIDICCMessage;
    class IMIDICCSetting;

    // The modeless panel in which the user edits the MIDI assignment of one parameter: MIDI control on or off,
    // channel, controller number, response curve, the range the controller spans, for output parameters the host
    // automation, and "Learn", which takes channel and number from the next control change received. Every edit
    // goes straight into the live setting. The values are model parameters of a private skin model ("midiEnabled",
    // "automationEnabled" (output only), "channel", "number", "curve", "min", "max", "learn"); the content looks
    // them up by identifier when the window is created and is rebuilt at every creation. Each gesture on one of its
    // controls is a gesture of the capture object given (the skin's), and is announced by the touched event.
    // Interface thread only.
    class CGUIControlSetupDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
    {
    public:
        // Everything is borrowed and must outlive the dialog; the message, the description and the capture may be
        // null. No native window is made here.
        CGUIControlSetupDialog(IMIDICCSetting& setting, const IConstMIDICCMessage* lastMessage,
                               const DataModel::Objects::IConstParamInfo* paramInfo, Core::ICapture* capture,
                               bool output);
        CGUIControlSetupDialog(const CGUIControlSetupDialog&) = delete;
        CGUIControlSetupDialog& operator=(const CGUIControlSetupDialog&) = delete;
        ~CGUIControlSetupDialog() override;

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        // Builds the content; false without a content widget.
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;
        // Stops learning, ends the gestures still open on the capture object, stops listening to the controls and
        // deletes them. The model parameters stay.
        void ClearContent();

        // Notified each time one of the dialog's controls is captured.
        Core::IEventProvider& GetTouchedEvent() { return m_TouchedEvent; }

        // What the dialog is made of, for those who look at it.
        AppEngine::CSkinModel& GetModel() { return m_Model; }
        CMIDILearner& GetLearner() { return m_Learner; }
        const IConstMIDICCMessage* GetLastMessage() const { return m_LastMessage; }
        bool IsOutput() const { return m_Output; }
        const std::vector<std::unique_ptr<GUI::CWidget>>& GetControls() const { return m_Controls; }
        // The light widgets of the content: the header texts and the Min and Max controls.
        GUI::ILightWidget& GetBackgroundHost() { return m_BackgroundContent; }
        GUI::CLightWidgetAdapter& GetBackground() { return m_Background; }
        int GetListenedCount() const { return static_cast<int>(m_Listened.size()); }

    protected:
        // A titled, closable utility panel without zoom and minimise buttons.
        bool CreateNative(Platform::ObjC::id parent) override;

    private:
        void RegisterParams();
        void BuildContent(GUI::IWidget& content);
        void Listen(Core::IConstCapture& capture);
        void DisconnectControls();
        void OnControlCaptured();
        void OnControlReleased();

        IMIDICCSetting& m_Setting;
        const IConstMIDICCMessage* m_LastMessage;
        const DataModel::Objects::IConstParamInfo* m_ParamInfo;
        // The capture given, else one of the dialog's own.
        Core::CCapture m_OwnCapture;
        Core::ICapture& m_Capture;
        bool m_Output;
        AppEngine::CSkinModel m_Model;
        CMIDILearner m_Learner;
        // The background in the system's control background colour; the root of the light widgets.
        GUI::LightWidgets::CGraphicsLightWidget m_BackgroundContent;
        GUI::CLightWidgetAdapter m_Background{&m_BackgroundContent, 0};
        std::vector<std::unique_ptr<GUI::CWidget>> m_Controls;
        Core::TCommand<CGUIControlSetupDialog> m_CaptureListener{this, &CGUIControlSetupDialog::OnControlCaptured};
        Core::TCommand<CGUIControlSetupDialog> m_ReleaseListener{this, &CGUIControlSetupDialog::OnControlReleased};
        std::vector<Core::IConstCapture*> m_Listened;
        Core::CEventProvider m_TouchedEvent;
        Core::TConstCommand<Core::CEventProvider> m_TouchedNotifier{&m_TouchedEvent, &Core::CEventProvider::Notify};
    };
} // namespace Pellam::Audio::Plugin
