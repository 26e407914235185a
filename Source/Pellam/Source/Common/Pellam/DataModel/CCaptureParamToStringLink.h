#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamDataToText.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TBaseCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // Keeps a string equal to the display text of a parameter ("{text_value} {unit}" through the parameter's
    // own description). A change of the parameter's description rewrites the string at once, also while the
    // link is disabled or paused, unless the link triggers on modify.
    class CCaptureParamToStringLink : public TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>
    {
    public:
        CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* destination);
        ~CCaptureParamToStringLink() override;

        void Update() override;
        void OnSourceDisconnecting() override;
        void OnSourceConnected() override;
        // How the number is written; the source's description fills in its range and unit.
        CParamDataToText& GetTextConverter() { return m_textConverter; }

    private:
        void OnConverterChanged();
        // The source's description, or the default one without a source.
        void RefreshConverterInfo();

        CParamDataToText m_textConverter;
        Core::TCommand<CCaptureParamToStringLink> m_converterListener;
        Core::TCommand<CCaptureParamToStringLink> m_sourceInfoListener;
    };
} // namespace Pellam::DataModel::Objects
