#pragma once

#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CaptureCurveTraits.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::DataModel::Objects
{
    // The curve value shared between threads. Its events may be listened to from any thread; changes hold the
    // given lock for the whole store-and-notify sequence. GetValue does not lock: a reader on another thread
    // takes the same lock around the read and every use of the returned curve, which a writer deletes when it
    // replaces it.
    class CMTCaptureCurve : public virtual TCaptureObject<IConstCurveInfo, CCurveInfo, System::CMTEventProvider>
    {
    public:
        // The lock is not owned and may be null (then only the events are thread-safe). Starts as y = x.
        explicit CMTCaptureCurve(Core::ILock* lock = nullptr);
        // Holds a clone of the other's current curve; new events, captured flag copied, and no lock.
        CMTCaptureCurve(const CMTCaptureCurve& other);
        CMTCaptureCurve& operator=(const CMTCaptureCurve&) = delete;
        ~CMTCaptureCurve() override = default;
    };
} // namespace Pellam::DataModel::Objects
