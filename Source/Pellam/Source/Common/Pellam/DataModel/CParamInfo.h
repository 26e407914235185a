#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IParamInfo.h"

namespace Pellam::DataModel::Objects
{
    // The parameter description. Range and default are stored as given, never checked against each other. The
    // built-in linear mapper follows type, min and max; it is the active mapper only until another one is set,
    // and a copy always owns a clone of the source's active mapper instead.
    class CParamInfo : public CObjectInfo, public virtual IParamInfo
    {
    public:
        // A given converter or mapper is taken over. Without a converter the description makes its own numeric
        // one ("%.0f" for booleans, integers and triggers, "%.2f" otherwise); without a mapper it uses the
        // built-in linear one. The defaults make the description containers and captures start with.
        explicit CParamInfo(int type = 2, double min = 0.0, double max = 0.0, double defaultValue = 0.0,
                            const char* name = nullptr, const char* unit = nullptr, const char* description = nullptr,
                            IParamValueToText* converter = nullptr, IParamPositionMapper* mapper = nullptr,
                            const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
        // Converter and mapper are the source's, cloned and owned; the event has no listeners.
        CParamInfo(const CParamInfo& source);
        explicit CParamInfo(const IConstParamInfo& source);
        CParamInfo& operator=(const CParamInfo& source);
        CParamInfo& operator=(const IConstParamInfo& source);
        ~CParamInfo() override;

        int GetType() const override { return m_type; }
        const char* GetUnit() const override { return m_unit; }
        const IParamValueToText* GetValueToText() const override { return m_valueToText.Get(); }
        const IParamPositionMapper* GetPositionMapper() const override { return m_positionMapper.Get(); }
        double GetMin() const override { return m_min; }
        double GetDefault() const override { return m_default; }
        double GetMax() const override { return m_max; }

        // Type and numbers store and notify only on a change; NaN and an equal number are ignored.
        void SetType(int type) override;
        // Always stores and notifies.
        void SetUnit(const char* unit) override;
        void SetMin(double min) override;
        void SetDefault(double value) override;
        void SetMax(double max) override;
        // Always notify. Null puts back what the constructor chooses: the description's own numeric converter,
        // or the built-in linear mapper.
        void SetValueToText(IParamValueToText* converter, bool owned) override;
        void SetPositionMapper(IParamPositionMapper* mapper, bool owned) override;

        using CObjectInfo::CopyFrom;
        void CopyFrom(const IConstParamInfo& source) override;
        // The same, keeping this description's metadata: how an animation mirrors the parameter it drives.
        virtual void CopyFromWithoutMetadata(const IConstParamInfo& source);

    private:
        // Everything below the object-info part, without notifying.
        void CopyParamFields(const IConstParamInfo& source);
        void SetUnitSilent(const char* unit);
        void InstallValueToText(IParamValueToText* converter, bool owned);
        void InstallPositionMapper(IParamPositionMapper* mapper, bool owned);

        int m_type;
        // Owned, or null.
        char* m_unit = nullptr;
        double m_min;
        double m_max;
        double m_default;
        CLinearPositionMapper m_linearMapper;
        Core::TOwnership<IParamValueToText> m_valueToText;
        Core::TOwnership<IParamPositionMapper> m_positionMapper;
    };
} // namespace Pellam::DataModel::Objects
