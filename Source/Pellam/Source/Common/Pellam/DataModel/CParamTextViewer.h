#pragma once

#include "Pellam/DataModel/CBaseParamTextViewer.h"

namespace Pellam::DataModel::Controls
{
    // The text viewer that a skin binds to a read-only parameter by identifier, after construction.
    class CParamTextViewer : public CBaseParamTextViewer
    {
    public:
        explicit CParamTextViewer(IConstCaptureParam* param = nullptr) : CBaseParamTextViewer(param) {}

        virtual void Connect(IConstCaptureParam* param) { SetParam(param); }
    };
} // namespace Pellam::DataModel::Controls
