#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/ICurveInfo.h"

namespace Pellam::DataModel::Objects
{
    // The curve description. It listens to its two axes: any axis change drops the cached flat default and is
    // announced as a change of the curve description.
    class CCurveInfo : public CObjectInfo, public virtual ICurveInfo
    {
    public:
        // Default axes (real, range 0 to 0), no default curve.
        explicit CCurveInfo(const char* name = nullptr, const char* description = nullptr);
        // Axes copied from x and y; a given default curve is cloned.
        CCurveInfo(const char* name, const char* description, const IConstParamInfo& x, const IConstParamInfo& y,
                   const Math::IFunction* defaultCurve);
        // Takes the source's explicit default curve only, so the copy's default follows its own y axis when the
        // source had none.
        CCurveInfo(const CCurveInfo& source);
        // Always holds a clone of the source's GetDefaultValue afterwards.
        explicit CCurveInfo(const IConstCurveInfo& source);
        CCurveInfo& operator=(const CCurveInfo& source);
        CCurveInfo& operator=(const IConstCurveInfo& source);
        ~CCurveInfo() override;

        const IConstParamInfo& GetXInfo() const override { return m_xInfo; }
        const IConstParamInfo& GetYInfo() const override { return m_yInfo; }
        // The axes in place, for the owner that builds the description; changes notify as SetXInfo does.
        IParamInfo& GetWritableXInfo() { return m_xInfo; }
        IParamInfo& GetWritableYInfo() { return m_yInfo; }
        const Math::IFunction& GetDefaultValue() const override;

        void SetXInfo(const IConstParamInfo& info) override;
        void SetYInfo(const IConstParamInfo& info) override;
        void SetDefaultValue(const Math::IFunction& function) override;
        using CObjectInfo::CopyFrom;
        // One notification, however many parts change.
        void CopyFrom(const IConstCurveInfo& source) override;

    private:
        void OnAxisChanged();
        void AttachAxisListener();
        void DetachAxisListener();
        void DropConstantDefault() const;

        CParamInfo m_xInfo;
        CParamInfo m_yInfo;
        Core::TCommand<CCurveInfo> m_axisChangedCommand;
        // Owned; null when none was given.
        const Math::IFunction* m_defaultValue = nullptr;
        // Owned; built on demand at the y default, dropped on every axis change.
        mutable const Math::IFunction* m_constantDefault = nullptr;
    };
} // namespace Pellam::DataModel::Objects
