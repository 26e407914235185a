#pragma once

#include "Pellam/DataModel/CBaseStringViewer.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // The string viewer that a skin binds to a string by identifier, after construction.
    class CStringViewer : public CBaseStringViewer,
                          public virtual Core::TIConnect<IConstCaptureString>,
                          public virtual Core::IDisconnect
    {
    public:
        explicit CStringViewer(IConstCaptureString* source = nullptr) : CBaseStringViewer(source) {}

        void Connect(IConstCaptureString* source) override { SetSource(source); }
        void Disconnect() override { SetSource(nullptr); }
    };
} // namespace Pellam::DataModel::Controls
