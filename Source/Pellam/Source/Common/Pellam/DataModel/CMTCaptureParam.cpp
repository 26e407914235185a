#include "Pellam/DataModel/CMTCaptureParam.h"

#include "Pellam/DataModel/ParamRange.h"

namespace Pellam::DataModel::Objects
{
    CMTCaptureParam::CMTCaptureParam(Core::ILock* lock)
        : TCaptureObject(lock), m_infoChangedCommand(this, &CMTCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CMTCaptureParam::CMTCaptureParam(const CMTCaptureParam& other)
        : TCaptureObject(other), m_infoChangedCommand(this, &CMTCaptureParam::OnInfoChanged)
    {
        m_info.GetEventProvider().AddListener(m_infoChangedCommand);
    }

    CMTCaptureParam::~CMTCaptureParam()
    {
        m_info.GetEventProvider().RemoveListener(m_infoChangedCommand);
    }

    void CMTCaptureParam::StoreValue(double value)
    {
        TCaptureObject::StoreValue(ClampToParamRange(m_info, value));
    }

    // A range that changes under a stored value pulls the value back inside it, under the lock, as the next
    // SetValue would, and tells the value's listeners; a value already inside stores and notifies nothing.
    void CMTCaptureParam::OnInfoChanged()
    {
        CLockScope scope(m_lock);
        StoreValue(GetStoredValue());
    }
} // namespace Pellam::DataModel::Objects
