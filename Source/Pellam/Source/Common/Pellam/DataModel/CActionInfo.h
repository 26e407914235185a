#pragma once

#include "Pellam/Core/IConstCapture.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IAction.h"

namespace Pellam::DataModel::Objects
{
    // The description of an action: name, description and metadata, and the capture that the action reports
    // (its widget's pressed state), owned or borrowed.
    class CActionInfo : public CObjectInfo, public virtual IActionInfo
    {
    public:
        explicit CActionInfo(const char* name = nullptr, const char* description = nullptr,
                             const Core::IConstCapture* capture = nullptr, int ownership = 0)
            : CObjectInfo(name, description), m_Capture(capture, ownership)
        {}
        CActionInfo(const CActionInfo&) = delete;
        CActionInfo& operator=(const CActionInfo&) = delete;
        ~CActionInfo() override = default;

        const Core::IConstCapture* GetCapture() const override { return m_Capture.Get(); }
        // An owned capture is deleted unless it is the new one.
        void SetCapture(const Core::IConstCapture* capture, int ownership) override
        {
            m_Capture.Set(capture, ownership);
        }

    private:
        Core::TOwnership<const Core::IConstCapture> m_Capture;
    };
} // namespace Pellam::DataModel::Objects
