#include "Pellam/DataModel/CRealTimeCaptureParam.h"

#include "Pellam/DataModel/ParamRange.h"

namespace Pellam::DataModel::Objects
{
    CRealTimeCaptureParam::CRealTimeCaptureParam() : m_infoChangedCommand(this, &CRealTimeCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CRealTimeCaptureParam::CRealTimeCaptureParam(const CRealTimeCaptureParam& other)
        : TCaptureObject(other), m_infoChangedCommand(this, &CRealTimeCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CRealTimeCaptureParam::~CRealTimeCaptureParam()
    {
        m_info.GetEventProvider().RemoveListener(m_infoChangedCommand);
    }

    void CRealTimeCaptureParam::StoreValue(double value)
    {
        TCaptureObject::StoreValue(ClampToParamRange(m_info, value));
    }

    // A range that changes under a stored value pulls the value back inside it, as the next SetValue would, and
    // tells the value's listeners; a value already inside stores and notifies nothing.
    void CRealTimeCaptureParam::OnInfoChanged()
    {
        StoreValue(GetStoredValue());
    }
} // namespace Pellam::DataModel::Objects
