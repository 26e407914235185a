#pragma once

#include "Pellam/Core/ILock.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::DataModel::Objects
{
    // The parameter shared between threads. Its events may be listened to from any thread; changes hold the
    // given lock for the whole store-and-notify sequence. The value is a plain number, so GetValue reads it
    // without the lock from any thread.
    class CMTCaptureParam : public virtual TCaptureObject<IConstParamInfo, CParamInfo, System::CMTEventProvider>
    {
    public:
        // The lock is not owned and may be null (then only the events are thread-safe). Starts at 0.
        explicit CMTCaptureParam(Core::ILock* lock = nullptr);
        // Same description and value; new events, captured flag copied, and no lock.
        CMTCaptureParam(const CMTCaptureParam& other);
        CMTCaptureParam& operator=(const CMTCaptureParam&) = delete;
        ~CMTCaptureParam() override;

        // Raised to the minimum, then lowered to the maximum: a range whose minimum exceeds its maximum, and a
        // not-a-number, both give the maximum.
        void StoreValue(double value) override;

    private:
        void OnInfoChanged();

        Core::TCommand<CMTCaptureParam> m_infoChangedCommand;
    };
} // namespace Pellam::DataModel::Objects
