#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/DataModel/IParamViewer.h"

namespace Pellam::DataModel::Controls
{
    // A viewer that also edits its parameter: by position, back to the default, with the user's gesture
    // bracketed by Capture and Release.
    class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Core::IEnable
    {
    public:
        // Clamped to 0..1; nothing while disabled or unconnected.
        virtual void SetPosition(double position) = 0;
        virtual void ResetToDefault() = 0;
        // Null when unconnected.
        virtual ICaptureParam* GetTarget() const = 0;
        // How far a widget's drag moves the position; the control itself does not use it.
        virtual double GetSensitivity() const = 0;
        // Multiplies the positions count by the fine factor while on.
        virtual void SetFinePositions(bool fine) = 0;
        virtual bool IsFinePositions() const = 0;
        // At least 1.
        virtual void SetFineFactor(int factor) = 0;
        virtual int GetFineFactor() const = 0;
    };
} // namespace Pellam::DataModel::Controls
