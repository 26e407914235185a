/*
 * Keeps two parameters in agreement by listening to the value, capture and release events of both
 * and passing each on to the other side. Value changes go through Propagate, which maps, writes
 * and then records both values for difference mode; its writes raise events that re-enter it and
 * are stopped by the depth count. Listeners are attached only while both sides are present, so
 * swapping a parameter means disabling against the old one and restoring the enabled state against
 * the new one.
 */
#include "Pellam/DataModel/CCaptureParamConnection.h"

#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/LinkMapping.h"
#include "Pellam/Math/IFunction.h"

#include <algorithm>
#include <cmath>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        // Counts one level of propagation for as long as the scope lives.
        class CDepthScope
        {
        public:
            // The post-increment keeps the level found on entry: the outermost scope sees 0 while
            // the count becomes 1, and a nested one sees 1.
            explicit CDepthScope(int& depth) : m_depth(depth), m_outer(depth++) {}
            CDepthScope(const CDepthScope&) = delete;
            CDepthScope& operator=(const CDepthScope&) = delete;
            ~CDepthScope() { --m_depth; }

            int GetOuterDepth() const { return m_outer; }

        private:
            int& m_depth;
            const int m_outer;
        };
    } // namespace

    CCaptureParamConnection::CCaptureParamConnection(ICaptureParam* second, ICaptureParam* first)
        : m_first(first), m_second(second)
    {
        GetResponseFunctions(eResponseCurveLinear, m_direct, m_inverse);
    }

    CCaptureParamConnection::~CCaptureParamConnection()
    {
        if (m_enabled && m_first != nullptr && m_second != nullptr)
            Detach();
        m_enabled = false;
    }

    void CCaptureParamConnection::SetEnabled(bool enable)
    {
        const bool changed = enable != m_enabled;
        // With a side missing the state is still recorded and announced; the listeners are
        // attached once SetFirst or SetSecond completes the pair.
        if (changed && m_first != nullptr && m_second != nullptr)
        {
            if (enable)
                Attach();
            else
                Detach();
        }
        m_enabled = enable;
        if (changed)
            m_enabledChangedEvent.Notify();
    }

    void CCaptureParamConnection::Attach()
    {
        const auto listen = [this](EListener slot, Core::IEventProvider& event,
                                   void (CCaptureParamConnection::*target)()) {
            m_listeners[slot] = std::make_unique<Core::TCommand<CCaptureParamConnection>>(this, target);
            event.AddListener(*m_listeners[slot]);
        };

        // A capture already running on the first is passed on before the second's listeners exist,
        // so it raises no echo here. If both are captured, only this direction is taken up.
        if (m_first->IsCaptured())
            OnFirstCaptured();
        listen(eFirstChanged, m_first->GetValueChangedEvent(), &CCaptureParamConnection::OnFirstChanged);
        listen(eFirstCaptured, m_first->GetCaptureEvent(), &CCaptureParamConnection::OnFirstCaptured);
        listen(eFirstReleased, m_first->GetReleaseEvent(), &CCaptureParamConnection::OnFirstReleased);
        if (!m_first->IsCaptured() && m_second->IsCaptured())
            OnSecondCaptured();
        listen(eSecondChanged, m_second->GetValueChangedEvent(), &CCaptureParamConnection::OnSecondChanged);
        listen(eSecondCaptured, m_second->GetCaptureEvent(), &CCaptureParamConnection::OnSecondCaptured);
        listen(eSecondReleased, m_second->GetReleaseEvent(), &CCaptureParamConnection::OnSecondReleased);
        m_enabled = true;
        // Both last values are fresh before the first push, so in difference mode the change is
        // zero and the second keeps its value, within its range. Otherwise the second takes the
        // first's mapped value.
        m_lastFirst = m_first->GetValue();
        m_lastSecond = m_second->GetValue();
        OnFirstChanged();
    }

    void CCaptureParamConnection::Detach()
    {
        const auto unlisten = [this](EListener slot, Core::IEventProvider& event) {
            if (m_listeners[slot] != nullptr)
            {
                event.RemoveListener(*m_listeners[slot]);
                m_listeners[slot].reset();
            }
        };

        unlisten(eFirstChanged, m_first->GetValueChangedEvent());
        unlisten(eFirstCaptured, m_first->GetCaptureEvent());
        unlisten(eFirstReleased, m_first->GetReleaseEvent());
        unlisten(eSecondChanged, m_second->GetValueChangedEvent());
        unlisten(eSecondCaptured, m_second->GetCaptureEvent());
        unlisten(eSecondReleased, m_second->GetReleaseEvent());
        // The listeners are gone by now, so these releases are not echoed. Only a capture this
        // connection passed on is ended.
        if (m_secondCapturedByUs)
            OnFirstReleased();
        if (m_firstCapturedByUs)
            OnSecondReleased();
    }

    void CCaptureParamConnection::Pause(bool paused)
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!m_paused && m_enabled)
        {
            // Pausing stops values but not captures. Attaching again reads both last values
            // afresh, so in difference mode changes made during the pause are not applied
            // afterwards.
            SetEnabled(false);
            SetEnabled(true);
        }
    }

    void CCaptureParamConnection::Disconnect()
    {
        const bool wasEnabled = m_enabled;
        SetEnabled(false);
        m_first = nullptr;
        // With a side missing nothing is attached, so this only restores the flag: an enabled
        // connection stays enabled with both sides null, after four enabled-changed events.
        SetEnabled(wasEnabled);
        SetEnabled(false);
        m_second = nullptr;
        SetEnabled(wasEnabled);
    }

    void CCaptureParamConnection::SetFirst(ICaptureParam* first)
    {
        const bool wasEnabled = m_enabled;
        SetEnabled(false);
        m_first = first;
        SetEnabled(wasEnabled);
    }

    void CCaptureParamConnection::SetSecond(ICaptureParam* second)
    {
        const bool wasEnabled = m_enabled;
        SetEnabled(false);
        m_second = second;
        SetEnabled(wasEnabled);
    }

    void CCaptureParamConnection::SetReverse(bool reverse)
    {
        if (reverse == m_reverse)
            return;
        m_reverse = reverse;
        if (m_enabled)
            OnFirstChanged();
        m_reverseChangedEvent.Notify();
    }

    void CCaptureParamConnection::SetResponseCurve(int curve)
    {
        GetResponseFunctions(curve, m_direct, m_inverse);
        if (m_enabled)
            OnFirstChanged();
    }

    void CCaptureParamConnection::SetNormalized(bool normalized)
    {
        if (normalized == m_normalized)
            return;
        m_normalized = normalized;
        if (m_enabled)
            OnFirstChanged();
    }

    void CCaptureParamConnection::SetDiffMode(bool diffMode)
    {
        if (diffMode == m_diffMode)
            return;
        m_diffMode = diffMode;
        // Difference mode passes on changes only, so entering it needs no push; leaving it brings
        // the second back to the first's mapped value.
        if (!m_diffMode && m_enabled)
            OnFirstChanged();
    }

    void CCaptureParamConnection::OnFirstCaptured()
    {
        // The second's capture event can come back through OnSecondCaptured as a Capture of the
        // first. The depth count does not cover this round trip, which relies on a parameter
        // ignoring a repeated Capture, as CCaptureParamAnimation does.
        m_secondCapturedByUs = true;
        if (m_second != nullptr)
            m_second->Capture();
    }

    void CCaptureParamConnection::OnFirstChanged()
    {
        Propagate(m_first, m_second, m_lastFirst);
    }

    void CCaptureParamConnection::OnFirstReleased()
    {
        m_secondCapturedByUs = false;
        if (m_second != nullptr)
            m_second->Release();
    }

    void CCaptureParamConnection::OnSecondCaptured()
    {
        m_firstCapturedByUs = true;
        if (m_first != nullptr)
            m_first->Capture();
    }

    void CCaptureParamConnection::OnSecondChanged()
    {
        Propagate(m_second, m_first, m_lastSecond);
    }

    void CCaptureParamConnection::OnSecondReleased()
    {
        m_firstCapturedByUs = false;
        if (m_first != nullptr)
            m_first->Release();
    }

    void CCaptureParamConnection::Propagate(ICaptureParam* from, ICaptureParam* to, double last)
    {
        if (m_paused)
            return;
        const CDepthScope scope(m_depth);
        // Every nested call is the echo of a write made below, which already accounts for it: going on would
        // bounce the value between the two sides for as long as each write changes something.
        if (scope.GetOuterDepth() > 0 || m_first == nullptr || m_second == nullptr)
            return;

        const double s = from->GetValue();
        if (m_diffMode)
        {
            const IConstParamInfo& info = to->GetInfo();
            // If the source maps to 3 now and to 1 before, and the other side stands at 9 in a
            // range of 0 to 10, v is 11 and 10 is written. A NaN would pass through std::min and
            // std::max in this argument order, hence the check.
            const double v = Map(s, from) - Map(last, from) + to->GetValue();
            if (!std::isnan(v))
                to->SetValue(std::max(std::min(v, info.GetMax()), info.GetMin()));
        }
        else
        {
            // A curve undefined at s (a NaN) writes nothing rather than whatever the range makes of it.
            const double v = Map(s, from);
            if (!std::isnan(v))
            {
                to->SetValue(v);
                const double taken = to->GetValue();
                // If v is 12 and the other side stops at 10, the source is set to 10 mapped back.
                // The depth count stops the echo of that write, so the correction is made once.
                if (m_constraint && taken != v)
                {
                    const double back = Map(taken, to);
                    if (!std::isnan(back))
                        from->SetValue(back);
                }
            }
        }
        // Read back rather than copied, since either parameter may have clamped what was written.
        // Nested calls return earlier, so only the outermost one records.
        m_lastFirst = m_first->GetValue();
        m_lastSecond = m_second->GetValue();
    }

    double CCaptureParamConnection::Map(double x, const ICaptureParam* from) const
    {
        const IConstParamInfo& first = m_first->GetInfo();
        const IConstParamInfo& second = m_second->GetInfo();
        // The descriptions keep their first and second places in both directions. Both pointers
        // must be set, which Propagate checks beforehand.
        if (from == m_first)
            return LinkMapping::MapForward(x, first, second, *m_direct, m_normalized, m_reverse);
        return LinkMapping::MapBackward(x, first, second, *m_inverse, m_normalized, m_reverse);
    }
} // namespace Pellam::DataModel::Objects
