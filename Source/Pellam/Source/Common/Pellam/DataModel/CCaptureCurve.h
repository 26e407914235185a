#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CaptureCurveTraits.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Objects
{
    // The single-thread curve value. Values set through SetValue are held as owned clones; a curve handed to
    // the constructor is held as it is, owned or borrowed as the caller says.
    class CCaptureCurve : public virtual TCaptureObject<IConstCurveInfo, CCurveInfo, Core::CEventProvider>
    {
    public:
        // Starts as the identity curve y = x, not as the description's flat default.
        CCaptureCurve();
        // A null curve gives the identity, as above.
        CCaptureCurve(const Math::IFunction* curve, bool owned);
        // Holds a clone of the other's current curve; new events, captured flag copied, no lock.
        CCaptureCurve(const CCaptureCurve& other);
        CCaptureCurve& operator=(const CCaptureCurve&) = delete;
        ~CCaptureCurve() override = default;
    };
} // namespace Pellam::DataModel::Objects
