/*
 * Describes a curve by its two axis descriptions and a default curve, and passes on a change of
 * either axis as a change of its own. One command listens to both axes; a bulk copy detaches it
 * first so that the single steps stay quiet, then attaches it again and notifies once. An explicit
 * default curve wins; without one, a flat curve at the y default is built on first read and
 * dropped when an axis changes.
 */
#include "Pellam/DataModel/CCurveInfo.h"

#include "Pellam/Math/CConstantFunction.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        const Math::IFunction* CloneOf(const Math::IFunction* function)
        {
            return function != nullptr ? function->Clone() : nullptr;
        }
    } // namespace

    CCurveInfo::CCurveInfo(const char* name, const char* description)
        : CObjectInfo(name, description), m_axisChangedCommand(this, &CCurveInfo::OnAxisChanged)
    {
        AttachAxisListener();
    }

    CCurveInfo::CCurveInfo(const char* name, const char* description, const IConstParamInfo& x,
                           const IConstParamInfo& y, const Math::IFunction* defaultCurve)
        : CObjectInfo(name, description), m_xInfo(x), m_yInfo(y),
          m_axisChangedCommand(this, &CCurveInfo::OnAxisChanged), m_defaultValue(CloneOf(defaultCurve))
    {
        AttachAxisListener();
    }

    // The command is built anew for this object, since the source's own would call back into the
    // source.
    CCurveInfo::CCurveInfo(const CCurveInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstCurveInfo(), ICurveInfo(), CObjectInfo(source),
          m_xInfo(source.m_xInfo), m_yInfo(source.m_yInfo), m_axisChangedCommand(this, &CCurveInfo::OnAxisChanged),
          m_defaultValue(CloneOf(source.m_defaultValue))
    {
        AttachAxisListener();
    }

    CCurveInfo::CCurveInfo(const IConstCurveInfo& source)
        : CObjectInfo(source), m_axisChangedCommand(this, &CCurveInfo::OnAxisChanged),
          m_defaultValue(source.GetDefaultValue().Clone())
    {
        m_xInfo.CopyFrom(source.GetXInfo());
        m_yInfo.CopyFrom(source.GetYInfo());
        AttachAxisListener();
    }

    CCurveInfo& CCurveInfo::operator=(const CCurveInfo& source)
    {
        // Unlike the copy constructor, assignment goes through GetDefaultValue: a flat default of
        // the source becomes an explicit curve here and no longer follows the y axis.
        CopyFrom(static_cast<const IConstCurveInfo&>(source));
        return *this;
    }

    CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CCurveInfo::~CCurveInfo()
    {
        delete m_defaultValue;
        DropConstantDefault();
        // The command is declared after the axes and so is destroyed before them; they must let go
        // of it first.
        DetachAxisListener();
    }

    const Math::IFunction& CCurveInfo::GetDefaultValue() const
    {
        if (m_defaultValue != nullptr)
            return *m_defaultValue;
        // With a y default of 0.5 this builds a constant 0.5. The returned reference lasts only
        // until the next axis change, copy or new default.
        if (m_constantDefault == nullptr)
            m_constantDefault = new Math::CConstantFunction(m_yInfo.GetDefault());
        return *m_constantDefault;
    }

    void CCurveInfo::SetXInfo(const IConstParamInfo& info)
    {
        // The axis announces the change; the listener passes it on.
        m_xInfo.CopyFrom(info);
    }

    void CCurveInfo::SetYInfo(const IConstParamInfo& info)
    {
        m_yInfo.CopyFrom(info);
    }

    void CCurveInfo::SetDefaultValue(const Math::IFunction& function)
    {
        // Cloned first: function may be this description's own default.
        const Math::IFunction* clone = function.Clone();
        DropConstantDefault();
        delete m_defaultValue;
        m_defaultValue = clone;
        NotifyChanged();
    }

    void CCurveInfo::CopyFrom(const IConstCurveInfo& source)
    {
        DetachAxisListener();
        CopyFromSilent(source);
        m_xInfo.CopyFrom(source.GetXInfo());
        m_yInfo.CopyFrom(source.GetYInfo());
        // Cloned before the held curves go: the source may be this description.
        const Math::IFunction* clone = source.GetDefaultValue().Clone();
        // The detached listener did not drop the flat curve during the axis copies, so it goes
        // here.
        DropConstantDefault();
        delete m_defaultValue;
        m_defaultValue = clone;
        AttachAxisListener();
        NotifyChanged();
    }

    void CCurveInfo::OnAxisChanged()
    {
        // Dropped before the notification, so that a listener reading the default at once gets one
        // built from the new y default.
        DropConstantDefault();
        NotifyChanged();
    }

    void CCurveInfo::AttachAxisListener()
    {
        // Removed first, so that the listener is never registered twice.
        DetachAxisListener();
        m_xInfo.GetEventProvider().AddListener(m_axisChangedCommand);
        m_yInfo.GetEventProvider().AddListener(m_axisChangedCommand);
    }

    void CCurveInfo::DetachAxisListener()
    {
        m_xInfo.GetEventProvider().RemoveListener(m_axisChangedCommand);
        m_yInfo.GetEventProvider().RemoveListener(m_axisChangedCommand);
    }

    void CCurveInfo::DropConstantDefault() const
    {
        delete m_constantDefault;
        // Reset to null because GetDefaultValue takes a non-null pointer for a valid curve.
        m_constantDefault = nullptr;
    }
} // namespace Pellam::DataModel::Objects
