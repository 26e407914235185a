#include "Pellam/DataModel/CCaptureParam.h"

#include "Pellam/DataModel/ParamRange.h"

namespace Pellam::DataModel::Objects
{
    CCaptureParam::CCaptureParam() : m_infoChangedCommand(this, &CCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CCaptureParam::CCaptureParam(const CCaptureParam& other)
        : TCaptureObject(other), m_infoChangedCommand(this, &CCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CCaptureParam::~CCaptureParam()
    {
        m_info.GetEventProvider().RemoveListener(m_infoChangedCommand);
    }

    void CCaptureParam::StoreValue(double value)
    {
        TCaptureObject::StoreValue(ClampToParamRange(m_info, value));
    }

    // A range that changes under a stored value pulls the value back inside it, as the next SetValue would,
    // and tells the value's listeners; a value already inside stores and notifies nothing.
    void CCaptureParam::OnInfoChanged()
    {
        CLockScope scope(m_lock);
        StoreValue(GetStoredValue());
    }
} // namespace Pellam::DataModel::Objects
