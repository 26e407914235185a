#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/TAsyncCommand.h"

// A listener on one hosted parameter's capture, value-changed and release events. A notification never calls a
// handler: it is handed to the interface thread (TAsyncCommand), where the handler runs later and reads the
// parameter's state as it is then. Notifications seen off the interface thread (a plug-in automating from its
// process call) are only counted; the owner replays them from a timer of the interface thread with ReplayMarks.
// Once disconnected, a handler that still runs (it was queued before) finds no parameter and does nothing.
class CParameterListener
{
public:
    // Listens at once; the parameter and the invoker are borrowed.
    CParameterListener(Pellam::DataModel::IConstCaptureParam& param, Pellam::System::IThreadInvoker* invoker);
    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Stops listening and forgets the parameter. Interface thread; when it returns no notification of the
    // parameter is still running in this listener.
    virtual void Disconnect();
    virtual ~CParameterListener();

    bool IsConnected() const { return m_Param != nullptr; }

    // Interface thread: does what the notifications counted off it since the last call ask for, the way their
    // handlers would have left things (the capture state the parameter has now, its latest value).
    virtual void ReplayMarks();

protected:
    virtual void OnCaptured() {}
    virtual void OnValueChanged() {}
    virtual void OnReleased() {}

    Pellam::DataModel::IConstCaptureParam* m_Param;
    Pellam::System::TAsyncCommand<CParameterListener> m_OnCapture;
    Pellam::System::TAsyncCommand<CParameterListener> m_OnChange;
    Pellam::System::TAsyncCommand<CParameterListener> m_OnRelease;
};
