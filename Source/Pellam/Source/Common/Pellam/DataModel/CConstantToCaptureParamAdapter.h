#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::Math
{
    class IConstant;
}

namespace Pellam::DataModel::Objects
{
    // A number without argument (a compiled formula) read wherever a parameter is read. The adapter itself never
    // notifies: the formula objects derived from it fire its events as the inputs they are bound to change.
    class CConstantToCaptureParamAdapter : public virtual TIConstCaptureObject<double, IConstParamInfo>
    {
    public:
        // A null constant is replaced by an owned constant 0, so there is always something to read.
        explicit CConstantToCaptureParamAdapter(const Math::IConstant* constant = nullptr, bool owned = true);
        // Holds its own clone of the source's constant, with new events and not captured.
        CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter& other);
        CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        ~CConstantToCaptureParamAdapter() override;
        double GetValue() const override;
        const IConstParamInfo& GetInfo() const override { return m_info; }
        const IConstParamInfo& GetInfo() override { return m_info; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured; }

        const Math::IConstant& GetConstant() const { return *m_constant.Get(); }
        // For the owner that describes the value before anyone reads it.
        CParamInfo& GetWritableInfo() { return m_info; }

    protected:
        CParamInfo m_info;
        Core::TOwnershipWithClone<const Math::IConstant> m_constant;
        bool m_captured = false;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;

    private:
        // Part of the object's layout only; no operation reaches it.
        Core::CEventProvider m_spareEvent;
    };
} // namespace Pellam::DataModel::Objects
