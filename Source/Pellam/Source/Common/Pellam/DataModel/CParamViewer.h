#pragma once

#include "Pellam/DataModel/CBaseParamViewer.h"

namespace Pellam::DataModel::Controls
{
    // The viewer that a skin binds to a read-only parameter by identifier, after construction.
    class CParamViewer : public CBaseParamViewer
    {
    public:
        explicit CParamViewer(IConstCaptureParam* param = nullptr) : CBaseParamViewer(param) {}

        virtual void Connect(IConstCaptureParam* param) { SetParam(param); }
    };
} // namespace Pellam::DataModel::Controls
