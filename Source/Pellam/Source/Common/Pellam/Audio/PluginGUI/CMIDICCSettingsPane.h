#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIValue.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/OSX/CLightWidgetAdapter.h"
#include "Pellam/GUI/OSX/CScrollablePane.h"

#include <functional>
#include <memory>
#include <vector>

namespace Pellam::DataModel::Objects
{
    class CCaptureParamLink;
    class CMultipleCaptureParamLink;
    class IConstParamInfo;
} // namespace Pellam::DataModel::Objects

namespace Pellam::Audio::Plugin
{
    class IConstMIDICCMessage;
    class IMIDICCSetting;

    // The scrolling table of the MIDI assignments of every parameter of one direction, with the columns of the
    // control set-up dialog: one row per parameter, an "All Parameters " row whose controls set one column of
    // every row, a "Learn" button per row (one row learns at a time, taking channel and number of the last control
    // change received, at once and at every new one), and, with a use-global value, a "Use global setting" box that
    // greys out the whole table while ticked. Every edit goes straight into the settings handed in (the owner's
    // copies). The content is built when the native view is made and cleared when it goes. Interface thread only.
    class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
    {
    public:
        using CConstParams = Containers::IConstVector<DataModel::IConstCaptureParam>;
        using CParams = Containers::IConstVector<DataModel::ICaptureParam>;
        using CSettings = Containers::IVector<IMIDICCSetting>;

        // Everything is borrowed and must outlive the pane; any may be null. Only the parameters' descriptions are
        // read (name, type, range, unit, value-to-text); the rows are as many as the shorter of the two lists. The
        // use-global value, when given, makes the "Use global setting" row.
        CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const CConstParams* params, CSettings* settings,
                            Core::TIValue<bool>* useGlobal);
        // The same over writable parameters (a plug-in's input parameters).
        CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const CParams* params, CSettings* settings,
                            Core::TIValue<bool>* useGlobal);
        CMIDICCSettingsPane(const CMIDICCSettingsPane&) = delete;
        CMIDICCSettingsPane& operator=(const CMIDICCSettingsPane&) = delete;
        ~CMIDICCSettingsPane() override;

        // The pane of output parameters (automation column, channels 1 to 16, curves listed from "Slow 5");
        // set before the native view is made. False at construction.
        void SetOutput(bool output) { m_Output = output; }
        bool IsOutput() const { return m_Output; }

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        // Builds the content; always true.
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;
        // Stops every link and deletes the controls and the model objects; the settings keep what was written.
        void ClearContent();

        // What the pane is made of, for those who look at it.
        GUI::CLightWidgetAdapter& GetBackground() { return m_Background; }
        GUI::ILightWidget& GetBackgroundHost() { return m_BackgroundContent; }
        const std::vector<std::unique_ptr<GUI::CWidget>>& GetControls() const { return m_Controls; }
        int GetRowCount() const;

    private:
        CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, CSettings* settings, Core::TIValue<bool>* useGlobal,
                            int paramCount, std::function<const DataModel::Objects::IConstParamInfo*(int)> paramInfo);
        void BuildContent();
        template <class Object> Object* Keep(Object* object);

        CSettings* m_Settings;
        int m_ParamCount;
        std::function<const DataModel::Objects::IConstParamInfo*(int)> m_ParamInfo;
        const IConstMIDICCMessage* m_LastMessage;
        bool m_Output = false;
        Core::TIValue<bool>* m_UseGlobal;
        // Paints nothing and takes no mouse; the scrolled content and the root of the light widgets.
        GUI::LightWidgets::CGraphicsLightWidget m_BackgroundContent;
        GUI::CLightWidgetAdapter m_Background{&m_BackgroundContent, 0};
        std::vector<std::unique_ptr<GUI::CWidget>> m_Controls;
        // The wrappers and parameters the controls and links are bound to, each deleted as what it is.
        std::vector<std::shared_ptr<void>> m_ModelObjects;
        std::vector<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> m_CopyLinks;
        std::vector<std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink>> m_MultipleLinks;
    };
} // namespace Pellam::Audio::Plugin
