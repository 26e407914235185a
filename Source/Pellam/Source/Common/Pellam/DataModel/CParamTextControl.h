#pragma once

#include "Pellam/DataModel/CBaseParamTextViewer.h"
#include "Pellam/DataModel/IParamTextControl.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // A parameter's display text that the user may type over: a text that reads as a number sets the parameter,
    // limited to its range, and the text then shows the value the parameter took. Within a gesture (Capture to
    // Release) the text stays as typed, so that a field writing at every keystroke is not rewritten under the caret;
    // the value the parameter took shows once the gesture ends.
    class CParamTextControl : public CBaseParamTextViewer,
                              public virtual IParamTextControl,
                              public virtual Core::TIConnect<ICaptureParam>
    {
    public:
        explicit CParamTextControl(ICaptureParam* target = nullptr);
        CParamTextControl(const CParamTextControl&) = delete;
        CParamTextControl& operator=(const CParamTextControl&) = delete;
        ~CParamTextControl() override = default;

        // Also forgets the target, so that later typing writes nothing.
        void Disconnect() override;
        void Connect(ICaptureParam* target) override;
        // Passed to the target; they also bracket a gesture of this control.
        void Capture() override;
        // Text that does not read as a number (or reads as not-a-number) leaves the parameter alone. Outside a
        // gesture the text shows the parameter's value at once; within one, at its end.
        void SetValue(const char* text) override;
        void Release() override;
        // Nothing while this control writes its own parameter.
        void Update() override;
        virtual ICaptureParam* GetTarget() const { return m_target; }

    private:
        ICaptureParam* m_target = nullptr;
        int m_gestures = 0;
        bool m_writing = false;
    };
} // namespace Pellam::DataModel::Controls
