#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TConstCommand.h"
#include "Pellam/DataModel/CParamDataToText.h"
#include "Pellam/DataModel/IParamTextViewer.h"
#include "Pellam/DataModel/IUpdate.h"

namespace Pellam::DataModel::Controls
{
    // Follows one parameter and publishes its display text: by default the description's own text of the value,
    // a space and the unit. The text is rebuilt on every change of the value, of the description and of the
    // converter's settings, and announced only when it differs. The parameter is borrowed.
    class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
    {
    public:
        // Booleans, integers and triggers show numbers without decimals.
        explicit CBaseParamTextViewer(IConstCaptureParam* param);
        CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
        CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;

        // Announces a change of the text.
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        ~CBaseParamTextViewer() override;
        // Never null.
        const char* GetValue() const override { return m_text.GetCString(); }
        IConstCaptureParam* GetParam() const override { return m_param; }
        // Re-announce the parameter's gesture.
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        // The parameter's; false without one.
        bool IsCaptured() const override;
        void Update() override;
        void Disconnect() override;
        // Null views nothing; the text then stays as it was.
        virtual void SetParam(IConstCaptureParam* param);

        // For the owner to set format, template, unit and suffix handling.
        Objects::CParamDataToText& GetTextConverter() { return m_textConverter; }

    protected:
        Objects::CParamDataToText m_textConverter;
        Core::CCharString m_text;
        IConstCaptureParam* m_param = nullptr;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;

    private:
        void DetachParam();
        void OnParamInfoChanged();

        Core::TCommand<CBaseParamTextViewer> m_valueListener;
        Core::TCommand<CBaseParamTextViewer> m_converterListener;
        Core::TConstCommand<Core::CEventProvider> m_paramCaptureListener;
        Core::TConstCommand<Core::CEventProvider> m_paramReleaseListener;
        Core::TCommand<CBaseParamTextViewer> m_infoListener;
    };
} // namespace Pellam::DataModel::Controls
