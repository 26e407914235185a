#include "Pellam/DataModel/CParamInfo.h"

#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/EParamType.h"

#include <cstring>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        char* DuplicateText(const char* text)
        {
            if (text == nullptr)
                return nullptr;
            const size_t size = std::strlen(text) + 1;
            char* copy = new char[size];
            std::memcpy(copy, text, size);
            return copy;
        }

        bool IsLessOrGreater(double a, double b)
        {
            return a < b || a > b;
        }
    } // namespace

    CParamInfo::CParamInfo(int type, double min, double max, double defaultValue, const char* name, const char* unit,
                           const char* description, IParamValueToText* converter, IParamPositionMapper* mapper,
                           const Runtime::IClonableNamedObjectsFactory* metadata)
        : CObjectInfo(name, description, metadata), m_type(type), m_unit(DuplicateText(unit)), m_min(min), m_max(max),
          m_default(defaultValue), m_linearMapper(type, min, max)
    {
        InstallValueToText(converter, true);
        InstallPositionMapper(mapper, true);
    }

    CParamInfo::CParamInfo(const CParamInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstParamInfo(), IParamInfo(), CObjectInfo(source),
          m_type(source.m_type), m_unit(DuplicateText(source.m_unit)), m_min(source.m_min), m_max(source.m_max),
          m_default(source.m_default), m_linearMapper(source.m_type, source.m_min, source.m_max)
    {
        InstallValueToText(source.GetValueToText()->Clone(), true);
        InstallPositionMapper(source.GetPositionMapper()->Clone(), true);
    }

    CParamInfo::CParamInfo(const IConstParamInfo& source)
        : CObjectInfo(source), m_type(source.GetType()), m_unit(DuplicateText(source.GetUnit())),
          m_min(source.GetMin()), m_max(source.GetMax()), m_default(source.GetDefault()),
          m_linearMapper(m_type, m_min, m_max)
    {
        const IParamValueToText* converter = source.GetValueToText();
        const IParamPositionMapper* mapper = source.GetPositionMapper();
        InstallValueToText(converter != nullptr ? converter->Clone() : nullptr, true);
        InstallPositionMapper(mapper != nullptr ? mapper->Clone() : nullptr, true);
    }

    CParamInfo& CParamInfo::operator=(const CParamInfo& source)
    {
        CopyFrom(static_cast<const IConstParamInfo&>(source));
        return *this;
    }

    CParamInfo& CParamInfo::operator=(const IConstParamInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CParamInfo::~CParamInfo()
    {
        delete[] m_unit;
    }

    void CParamInfo::SetType(int type)
    {
        if (type == m_type)
            return;
        m_type = type;
        m_linearMapper.SetType(type);
        NotifyChanged();
    }

    void CParamInfo::SetUnit(const char* unit)
    {
        SetUnitSilent(unit);
        NotifyChanged();
    }

    void CParamInfo::SetMin(double min)
    {
        if (!IsLessOrGreater(min, m_min))
            return;
        m_min = min;
        m_linearMapper.SetMin(min);
        NotifyChanged();
    }

    void CParamInfo::SetDefault(double value)
    {
        if (!IsLessOrGreater(value, m_default))
            return;
        m_default = value;
        NotifyChanged();
    }

    void CParamInfo::SetMax(double max)
    {
        if (!IsLessOrGreater(max, m_max))
            return;
        m_max = max;
        m_linearMapper.SetMax(max);
        NotifyChanged();
    }

    void CParamInfo::SetValueToText(IParamValueToText* converter, bool owned)
    {
        InstallValueToText(converter, owned);
        NotifyChanged();
    }

    void CParamInfo::SetPositionMapper(IParamPositionMapper* mapper, bool owned)
    {
        InstallPositionMapper(mapper, owned);
        NotifyChanged();
    }

    void CParamInfo::CopyFrom(const IConstParamInfo& source)
    {
        CopyFromSilent(source);
        CopyParamFields(source);
        NotifyChanged();
    }

    void CParamInfo::CopyFromWithoutMetadata(const IConstParamInfo& source)
    {
        CopyNameAndDescriptionSilent(source);
        CopyParamFields(source);
        NotifyChanged();
    }

    void CParamInfo::CopyParamFields(const IConstParamInfo& source)
    {
        // Clones first: the source may be this description, whose converter and mapper are about to go.
        const IParamValueToText* sourceConverter = source.GetValueToText();
        const IParamPositionMapper* sourceMapper = source.GetPositionMapper();
        IParamValueToText* converter = sourceConverter != nullptr ? sourceConverter->Clone() : nullptr;
        IParamPositionMapper* mapper = sourceMapper != nullptr ? sourceMapper->Clone() : nullptr;

        m_default = source.GetDefault();
        m_max = source.GetMax();
        m_linearMapper.SetMax(m_max);
        m_min = source.GetMin();
        m_linearMapper.SetMin(m_min);
        m_type = source.GetType();
        m_linearMapper.SetType(m_type);
        SetUnitSilent(source.GetUnit());
        InstallValueToText(converter, true);
        InstallPositionMapper(mapper, true);
    }

    void CParamInfo::SetUnitSilent(const char* unit)
    {
        // Copied before the old text is freed: unit may be this description's own.
        char* copy = DuplicateText(unit);
        delete[] m_unit;
        m_unit = copy;
    }

    void CParamInfo::InstallValueToText(IParamValueToText* converter, bool owned)
    {
        if (converter == nullptr)
        {
            const bool whole =
                m_type == eParamTypeBoolean || m_type == eParamTypeInteger || m_type == eParamTypeTrigger;
            converter = new CParamValueToText(whole ? "%.0f" : "%.2f", false, "{value}");
            owned = true;
        }
        m_valueToText.Set(converter, owned ? 1 : 0);
    }

    void CParamInfo::InstallPositionMapper(IParamPositionMapper* mapper, bool owned)
    {
        if (mapper == nullptr)
        {
            mapper = &m_linearMapper;
            owned = false;
        }
        m_positionMapper.Set(mapper, owned ? 1 : 0);
    }
} // namespace Pellam::DataModel::Objects
