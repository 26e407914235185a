#pragma once

#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/CPCAMap.h"
#include "Pellam/Math/CPCAModel.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::AppEngine::ModelActions
{
    // The principal-component analysis of a set of presets as a custom property value: the observations (one row
    // per preset, one column per parameter) with their axes, and the planar map built from them. Only the
    // observations are stored; the axes and the map are recomputed when the value is read.
    class CPCADataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
    {
    public:
        CPCADataPropertyValue();
        CPCADataPropertyValue(const CPCADataPropertyValue& other);
        CPCADataPropertyValue& operator=(const CPCADataPropertyValue&) = delete;
        ~CPCADataPropertyValue() override = default;

        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        // Same observations, compared exactly; the axes are not compared.
        bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // False, leaving the value empty, when the counts are negative or do not match the stored bytes.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        Math::CPCAModel& GetModel() { return m_model; }
        const Math::CPCAModel& GetModel() const { return m_model; }
        const Math::CPCAMap& GetMap() const { return m_map; }
        int GetVariablesCount() const { return m_model.GetDimension(); }
        int GetValuesCount() const { return static_cast<int>(m_model.GetSamples().rows()); }
        // Computes the axes and rebuilds the map after the observations changed.
        void Update();
        // A value of this class behind the interface, or null.
        static const CPCADataPropertyValue* From(const DataModel::Objects::IDynamicPropertyValue& value);

    private:
        Math::CPCAModel m_model;
        Math::CPCAMap m_map;
    };
} // namespace Pellam::AppEngine::ModelActions

PELLAM_DECLARE_TYPE_INFO(::Pellam::AppEngine::ModelActions::CPCADataPropertyValue);
