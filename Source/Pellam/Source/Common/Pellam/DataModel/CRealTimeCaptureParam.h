#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/System/CRealTimeEventProvider.h"

namespace Pellam::DataModel::Objects
{
    // The parameter that the audio thread writes while other threads listen to it: a store neither locks nor
    // allocates, its events may be notified on several threads at once, and listeners may be added and removed on
    // any thread meanwhile (System::CRealTimeEventProvider). The value is a plain number, read without a lock.
    class CRealTimeCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, System::CRealTimeEventProvider>
    {
    public:
        CRealTimeCaptureParam();
        // Same description and value; new events, captured flag copied.
        CRealTimeCaptureParam(const CRealTimeCaptureParam& other);
        CRealTimeCaptureParam& operator=(const CRealTimeCaptureParam&) = delete;
        ~CRealTimeCaptureParam() override;

        // Raised to the minimum, then lowered to the maximum: a range whose minimum exceeds its maximum, and a
        // not-a-number, both give the maximum.
        void StoreValue(double value) override;

    private:
        void OnInfoChanged();

        Core::TCommand<CRealTimeCaptureParam> m_infoChangedCommand;
    };
} // namespace Pellam::DataModel::Objects
