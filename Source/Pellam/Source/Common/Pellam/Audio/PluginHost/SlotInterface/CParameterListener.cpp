#include "Pellam/Audio/PluginHost/SlotInterface/CParameterListener.h"

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

CParameterListener::CParameterListener(Pellam::DataModel::IConstCaptureParam& param,
                                       Pellam::System::IThreadInvoker* invoker)
    : m_Param(&param), m_OnCapture(this, &CParameterListener::OnCaptured, invoker),
      m_OnChange(this, &CParameterListener::OnValueChanged, invoker),
      m_OnRelease(this, &CParameterListener::OnReleased, invoker)
{
    param.GetCaptureEvent().AddListener(m_OnCapture);
    param.GetValueChangedEvent().AddListener(m_OnChange);
    param.GetReleaseEvent().AddListener(m_OnRelease);
}

CParameterListener::~CParameterListener()
{
    CParameterListener::Disconnect();
}

void CParameterListener::Disconnect()
{
    if (m_Param == nullptr)
        return;
    m_Param->GetCaptureEvent().RemoveListener(m_OnCapture);
    m_Param->GetValueChangedEvent().RemoveListener(m_OnChange);
    m_Param->GetReleaseEvent().RemoveListener(m_OnRelease);
    m_Param = nullptr;
    // What was counted is dropped with the parameter.
    m_OnCapture.TakeMarks();
    m_OnChange.TakeMarks();
    m_OnRelease.TakeMarks();
}

void CParameterListener::ReplayMarks()
{
    // Taken in the reverse of the order a gesture marks them: a gesture marking while this runs is seen as its
    // capture alone, or its capture and change, never as a change or release without the capture before it.
    const int releases = m_OnRelease.TakeMarks();
    const int changes = m_OnChange.TakeMarks();
    const int captures = m_OnCapture.TakeMarks();
    if (m_Param == nullptr)
        return;
    // Captures and releases of a parameter alternate: what the last of them left is the parameter's state now.
    if (captures > 0)
        OnCaptured();
    if (changes > 0)
        OnValueChanged();
    if (releases > 0 && m_Param != nullptr && !m_Param->IsCaptured())
        OnReleased();
}
