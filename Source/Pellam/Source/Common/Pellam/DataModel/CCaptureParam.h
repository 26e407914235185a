#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // The single-thread parameter. Every store is clamped to the description's range; with no lock, SetValue and
    // GetValue never allocate or block, so the object may live on the audio thread.
    class CCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, Core::CEventProvider>
    {
    public:
        CCaptureParam();
        CCaptureParam(const CCaptureParam& other);
        CCaptureParam& operator=(const CCaptureParam&) = delete;
        ~CCaptureParam() override;

        // Raised to the minimum, then lowered to the maximum: a range whose minimum exceeds its maximum, and a
        // not-a-number, both give the maximum.
        void StoreValue(double value) override;

    private:
        void OnInfoChanged();

        Core::TCommand<CCaptureParam> m_infoChangedCommand;
    };
} // namespace Pellam::DataModel::Objects
