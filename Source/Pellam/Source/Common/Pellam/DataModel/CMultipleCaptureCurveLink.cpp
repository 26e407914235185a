#include "Pellam/DataModel/CMultipleCaptureCurveLink.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/Math/TNFunctionsAggregate.h"

#include <utility>

namespace Pellam::DataModel::Objects
{
    CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
        : m_operation(std::make_unique<Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>>(0, true))
    {}

    CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink() = default;

    void CMultipleCaptureCurveLink::Update(IConstCaptureCurve* changed)
    {
        // Keeps the count right when a clone fails to allocate.
        struct CCombining
        {
            explicit CCombining(CMultipleCaptureCurveLink& link) : m_link(link) { ++m_link.m_combining; }
            CCombining(const CCombining&) = delete;
            CCombining& operator=(const CCombining&) = delete;
            ~CCombining()
            {
                if (--m_link.m_combining == 0)
                    m_link.m_operation->SetCount(0);
            }
            CMultipleCaptureCurveLink& m_link;
        } combining(*this);

        m_operation->SetCount(static_cast<int>(m_sources.size()));
        int slot = 0;
        for (const CItem& item : m_sources)
            m_operation->SetFunction(slot++, item.m_source->GetValue().Clone());
        ForEachDestination(changed, [this](ICaptureCurve& destination) { destination.SetValue(*m_operation); });
    }

    void CMultipleCaptureCurveLink::SetOperation(const Math::TNFunctionsAggregate<Math::IFunction>& operation)
    {
        // A copy owns its slots, so the clones the updates put there go with them.
        std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> copy(operation.CloneAggregate());
        copy->SetCount(0);
        m_operation = std::move(copy);
        if (m_enabled && !m_triggerOnModify)
            Update(nullptr);
    }
} // namespace Pellam::DataModel::Objects
