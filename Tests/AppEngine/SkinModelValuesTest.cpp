// The values that a skin model derives from its objects, made of value wrappers: ".default", ".name", ".running",
// ".length", ".mode", and the capture actions.

#include "Pellam/AppEngine/CStringLength.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamLink.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TActionWrapper.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace SkinModelValuesTest
{
    namespace DM = Pellam::DataModel;
    using DM::Objects::CParamInfo;
    using DM::Objects::CStringInfo;
    using DM::Objects::IConstParamInfo;
    using DM::Objects::IConstStringInfo;

    // Counts the notifications of one event for as long as the listener lives: it subscribes on
    // construction and unsubscribes on destruction. The event must therefore outlive the listener,
    // which the tests ensure by declaring the listener after the event's owner.
    class CCountingListener : public Pellam::Core::ICommand
    {
    public:
        explicit CCountingListener(Pellam::Core::IEventProvider& event, std::function<void()> onNotify = {})
            : m_Event(event), m_OnNotify(std::move(onNotify))
        {
            m_Event.AddListener(*this);
        }
        ~CCountingListener() override { m_Event.RemoveListener(*this); }

        void Execute() override
        {
            // The count goes up before the callback, so a callback that raises the event again
            // finds this notification already counted. Without a callback the listener only
            // counts.
            ++m_Count;
            if (m_OnNotify)
                m_OnNotify();
        }

        int m_Count = 0;

    private:
        Pellam::Core::IEventProvider& m_Event;
        std::function<void()> m_OnNotify;
    };

    // The wrapper turns a getter and a setter of the description into a parameter. It is given the
    // description's event, so a write notifies only if the description itself reports a change:
    // 4.0 written twice gives one notification.
    TEST(SkinModelValues, TheDefaultOfAPlainParameterNotifiesThroughItsDescriptionOnlyOnChange)
    {
        DM::Objects::CCaptureParam param;
        CParamInfo& info = param.GetWritableInfo();
        info.SetMax(10.0);
        DM::TCaptureValueWrapper<CParamInfo, IConstParamInfo, CParamInfo, double> defaultValue(
            &info, &CParamInfo::GetDefault, &CParamInfo::SetDefault, &info.GetEventProvider());
        CCountingListener changed(defaultValue.GetValueChangedEvent());
        defaultValue.SetValue(4.0);
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_EQ(info.GetDefault(), 4.0);
        defaultValue.SetValue(4.0);
        EXPECT_EQ(changed.m_Count, 1) << "the description ignores an unchanged value";
        EXPECT_EQ(defaultValue.GetValue(), 4.0);
    }

    // The action's running state and its name are read through wrappers that store nothing the
    // test has to refresh: each uses the event of the object it reads, and the value is fetched
    // when asked for.
    TEST(SkinModelValues, NameAndRunningFollowTheirObjectsEvents)
    {
        int runs = 0;
        struct CBody : Pellam::Core::ICommand
        {
            explicit CBody(int& runs) : m_Runs(runs) {}
            void Execute() override { ++m_Runs; }
            int& m_Runs;
        } body(runs);
        DM::Objects::CAction action(&body, 0);
        DM::TConstCaptureValueWrapper<DM::Objects::IConstAction, IConstParamInfo, CParamInfo, bool> running(
            &action, &DM::Objects::IConstAction::IsRunning, &action.GetRunningChangedEvent());
        DM::IConstObjectInfo& info = action.GetWritableInfo();
        DM::TConstCaptureValueWrapper<DM::IConstObjectInfo, IConstStringInfo, CStringInfo, const char*> name(
            &info, &DM::IConstObjectInfo::GetName, &info.GetEventProvider());
        // Reads the value from inside the notification, so reading must work while the action is
        // between its start and its end.
        CCountingListener runningChanged(running.GetValueChangedEvent(), [&] { (void)running.GetValue(); });
        CCountingListener nameChanged(name.GetValueChangedEvent());
        action.Execute();
        // One execution notifies twice, when the action starts running and when it stops. The bool
        // is read as a number, hence 0.0 afterwards.
        EXPECT_EQ(runningChanged.m_Count, 2);
        EXPECT_EQ(running.GetValue(), 0.0);
        action.GetWritableInfo().SetName("Load");
        EXPECT_STREQ(name.GetValue(), "Load");
        EXPECT_EQ(nameChanged.m_Count, 1);
    }

    // The length comes from the text each time it is read, and the wrapper passes on the text's
    // own change event. A null text and a missing string object both have length 0.
    TEST(SkinModelValues, TheLengthOfAStringCountsBytesAndANullTextIsEmpty)
    {
        DM::Objects::CCaptureString text;
        Pellam::AppEngine::CStringLength length(&text);
        DM::TConstCaptureValueWrapper<Pellam::AppEngine::CStringLength, IConstParamInfo, CParamInfo, int> value(
            &length, &Pellam::AppEngine::CStringLength::GetLength, &text.GetValueChangedEvent());
        CCountingListener changed(value.GetValueChangedEvent());
        // Two plain letters of one byte each and two accented letters of two bytes each in UTF-8
        // make 1 + 2 + 1 + 2 = 6 bytes for four characters.
        text.SetValue("d\xc3\xa9j\xc3\xa0");
        EXPECT_EQ(value.GetValue(), 6.0) << "bytes, not characters";
        EXPECT_EQ(changed.m_Count, 1);
        text.SetValue(nullptr);
        EXPECT_EQ(value.GetValue(), 0.0);
        EXPECT_EQ(Pellam::AppEngine::CStringLength(nullptr).GetLength(), 0);
    }

    // No event is passed to this wrapper, so it notifies through its own, and it does so per write
    // without comparing values: writing 1 twice gives two notifications. The wrapper with the
    // description's event above gives only one in that situation.
    TEST(SkinModelValues, TheModeOfAParamLinkSetsItsDiffModeAndNotifiesItsOwnEventPerWrite)
    {
        DM::Objects::CCaptureParamLink link(nullptr, nullptr);
        DM::TCaptureValueWrapper<DM::Objects::CCaptureParamLink, IConstParamInfo, CParamInfo, bool> mode(
            &link, &DM::Objects::CCaptureParamLink::IsDiffMode, &DM::Objects::CCaptureParamLink::SetDiffMode);
        CCountingListener changed(mode.GetValueChangedEvent());
        mode.SetValue(1.0);
        EXPECT_TRUE(link.IsDiffMode());
        mode.SetValue(1.0);
        EXPECT_EQ(changed.m_Count, 2);
        EXPECT_EQ(mode.GetValue(), 1.0);
        mode.SetValue(0.0);
        EXPECT_FALSE(link.IsDiffMode());
    }

    // The listener executes the action again from both running notifications, at the start and at
    // the end. Neither nested call may start a run: it would notify again, call the listener again
    // and recurse. Two running notifications and one capture show that only the outer call did any
    // work.
    TEST(SkinModelValues, ACaptureActionRunAgainFromItsRunningListenerStillNotifiesTwice)
    {
        Pellam::Core::CCapture capture;
        DM::Objects::TActionWrapper<Pellam::Core::ICapture> begin(&capture, &Pellam::Core::ICapture::Capture);
        CCountingListener running(begin.GetRunningChangedEvent(), [&] { begin.Execute(); });
        CCountingListener captured(capture.GetCaptureEvent());
        begin.Execute();
        EXPECT_EQ(running.m_Count, 2);
        EXPECT_TRUE(capture.IsCaptured());
        EXPECT_EQ(captured.m_Count, 1);
        EXPECT_FALSE(begin.IsRunning());

        DM::Objects::TActionWrapper<Pellam::Core::ICapture> end(&capture, &Pellam::Core::ICapture::Release);
        CCountingListener enabled(end.GetEnabledChangedEvent());
        // An action is enabled from the start, so this call changes nothing and only the next one
        // is counted.
        end.SetEnabled(true);
        end.SetEnabled(false);
        EXPECT_EQ(enabled.m_Count, 1);
        EXPECT_FALSE(end.IsEnabled());
    }

    // The adapter knows the wrapper only by its interface and deletes it through that, which needs
    // a virtual destructor there. It is declared after the parameter, so the wrapper goes before
    // the description it reads from.
    TEST(SkinModelValues, AnAdapterDeletesAWrapperThroughItsInterface)
    {
        DM::Objects::CCaptureParam param;
        using CDefault = DM::TConstCaptureValueWrapper<IConstParamInfo, IConstParamInfo, CParamInfo, double>;
        auto* wrapper = new CDefault(&param.GetWritableInfo(), &IConstParamInfo::GetDefault, nullptr);
        Pellam::CoreUtilities::TDestroyAdapter<DM::IConstCaptureParam> adapter(wrapper);
        EXPECT_EQ(adapter.Get()->GetValue(), param.GetInfo().GetDefault());
    }
} // namespace SkinModelValuesTest
