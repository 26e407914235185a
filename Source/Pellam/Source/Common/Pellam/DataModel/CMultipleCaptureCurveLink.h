#pragma once

#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TMultipleCaptureObjectLink.h"

#include <memory>

namespace Pellam::Math
{
    class IFunction;
    template <class I> class TNFunctionsAggregate;
} // namespace Pellam::Math

namespace Pellam::DataModel::Objects
{
    // Combines the curves of several sources with one function operation (sum by default), one slot per source in
    // the order they were added, and gives the combined curve to the destinations. Each update clones the
    // sources' functions into the operation, and each destination clones the operation again.
    class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
    {
    public:
        CMultipleCaptureCurveLink();
        ~CMultipleCaptureCurveLink() override;

        // A destination that is also the source that changed is not written. Without sources the destinations
        // receive the operation without slots, 0 everywhere.
        void Update(IConstCaptureCurve* changed) override;

        // The link keeps a copy of operation (its slots dropped); the caller keeps what it passed.
        void SetOperation(const Math::TNFunctionsAggregate<Math::IFunction>& operation);

    private:
        std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> m_operation;
        // Updates in progress: a destination that is also a source may start one inside another, and only the
        // outermost drops the slots.
        int m_combining = 0;
    };
} // namespace Pellam::DataModel::Objects
