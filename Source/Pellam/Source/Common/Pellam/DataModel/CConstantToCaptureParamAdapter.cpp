#include "Pellam/DataModel/CConstantToCaptureParamAdapter.h"

#include "Pellam/Math/CConstant.h"

namespace Pellam::DataModel::Objects
{
    CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned)
        : m_info(2, 0.0, 0.0, 0.0)
    {
        if (constant != nullptr)
            m_constant.Set(constant, owned ? 1 : 0);
        else
            m_constant.Set(new Math::CConstant(0.0), 1);
    }

    CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter& other)
        : m_info(other.m_info), m_constant(other.m_constant)
    {}

    CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() = default;

    double CConstantToCaptureParamAdapter::GetValue() const
    {
        return m_constant.Get()->GetValue();
    }
} // namespace Pellam::DataModel::Objects
