#include "Pellam/DataModel/CSurfaceInfo.h"

#include "Pellam/Math/CConstantBinaryFunction.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        const Math::IBinaryFunction* CloneOf(const Math::IBinaryFunction* function)
        {
            return function != nullptr ? function->Clone() : nullptr;
        }
    } // namespace

    CSurfaceInfo::CSurfaceInfo(const char* name, const char* description)
        : CObjectInfo(name, description), m_axisChangedCommand(this, &CSurfaceInfo::OnAxisChanged)
    {
        AttachAxisListener();
    }

    CSurfaceInfo::CSurfaceInfo(const char* name, const char* description, const IConstParamInfo& x,
                               const IConstParamInfo& y, const IConstParamInfo& z)
        : CObjectInfo(name, description), m_xInfo(x), m_yInfo(y), m_zInfo(z),
          m_axisChangedCommand(this, &CSurfaceInfo::OnAxisChanged)
    {
        AttachAxisListener();
    }

    CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstSurfaceInfo(), ISurfaceInfo(), CObjectInfo(source),
          m_xInfo(source.m_xInfo), m_yInfo(source.m_yInfo), m_zInfo(source.m_zInfo),
          m_axisChangedCommand(this, &CSurfaceInfo::OnAxisChanged), m_defaultFunction(CloneOf(source.m_defaultFunction))
    {
        AttachAxisListener();
    }

    CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& source)
        : CObjectInfo(source), m_xInfo(source.GetXInfo()), m_yInfo(source.GetYInfo()), m_zInfo(source.GetZInfo()),
          m_axisChangedCommand(this, &CSurfaceInfo::OnAxisChanged),
          m_defaultFunction(source.GetDefaultFunction().Clone())
    {
        AttachAxisListener();
    }

    CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& source)
    {
        CopyFrom(static_cast<const IConstSurfaceInfo&>(source));
        return *this;
    }

    CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CSurfaceInfo::~CSurfaceInfo()
    {
        delete m_defaultFunction;
        DropConstantDefault();
        DetachAxisListener();
    }

    const Math::IBinaryFunction& CSurfaceInfo::GetDefaultFunction() const
    {
        if (m_defaultFunction != nullptr)
            return *m_defaultFunction;
        // The surface's values are its z axis, so a flat default stands at the z default.
        if (m_constantDefault == nullptr)
            m_constantDefault = new Math::CConstantBinaryFunction(m_zInfo.GetDefault());
        return *m_constantDefault;
    }

    void CSurfaceInfo::SetXInfo(const IConstParamInfo& info)
    {
        // The axis announces the change; the listener passes it on.
        m_xInfo.CopyFrom(info);
    }

    void CSurfaceInfo::SetYInfo(const IConstParamInfo& info)
    {
        m_yInfo.CopyFrom(info);
    }

    void CSurfaceInfo::SetZInfo(const IConstParamInfo& info)
    {
        m_zInfo.CopyFrom(info);
    }

    void CSurfaceInfo::SetDefaultFunction(const Math::IBinaryFunction& function)
    {
        // Cloned first: function may be this description's own default.
        const Math::IBinaryFunction* clone = function.Clone();
        DropConstantDefault();
        delete m_defaultFunction;
        m_defaultFunction = clone;
        NotifyChanged();
    }

    void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& source)
    {
        DetachAxisListener();
        CObjectInfo::CopyFrom(source);
        m_xInfo.CopyFrom(source.GetXInfo());
        m_yInfo.CopyFrom(source.GetYInfo());
        m_zInfo.CopyFrom(source.GetZInfo());
        // Cloned before the held functions go: the source may be this description.
        const Math::IBinaryFunction* clone = source.GetDefaultFunction().Clone();
        DropConstantDefault();
        delete m_defaultFunction;
        m_defaultFunction = clone;
        AttachAxisListener();
        NotifyChanged();
    }

    void CSurfaceInfo::OnAxisChanged()
    {
        DropConstantDefault();
        NotifyChanged();
    }

    void CSurfaceInfo::AttachAxisListener()
    {
        // Removed first, so that the listener is never registered twice.
        DetachAxisListener();
        m_xInfo.GetEventProvider().AddListener(m_axisChangedCommand);
        m_yInfo.GetEventProvider().AddListener(m_axisChangedCommand);
        m_zInfo.GetEventProvider().AddListener(m_axisChangedCommand);
    }

    void CSurfaceInfo::DetachAxisListener()
    {
        m_xInfo.GetEventProvider().RemoveListener(m_axisChangedCommand);
        m_yInfo.GetEventProvider().RemoveListener(m_axisChangedCommand);
        m_zInfo.GetEventProvider().RemoveListener(m_axisChangedCommand);
    }

    void CSurfaceInfo::DropConstantDefault() const
    {
        delete m_constantDefault;
        m_constantDefault = nullptr;
    }
} // namespace Pellam::DataModel::Objects
