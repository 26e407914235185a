#include "Pellam/Audio/Plugin/CInputParamsSerializer.h"

#include "Pellam/Audio/Plugin/TInputObjectsSerializer.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/ParamRange.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cmath>
#include <cstdint>

namespace Pellam::Audio::Plugin
{
    bool CInputParamsSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const Containers::IConstVector<DataModel::ICaptureParam>& params = m_Params;
        const int count = params.GetCount();
        if (count < 1)
            return true;
        bool ok = stream.WriteInt32("count", static_cast<std::int32_t>(count));
        const DataModel::IDataModelPersistencyPolicy& policy = DataModel::CDataModelPersistencyPolicy::GetInstance();
        for (int i = 0; i < count; ++i)
        {
            const DataModel::ICaptureParam& param = params.GetItem(i);
            const InputObjectsDetail::CItemName name("p", i);
            if (DataModel::WriteObjectMetadata(stream, name.Get(), &param.GetInfo(), &policy))
                ok = stream.WriteDouble(name.Get(), param.GetValue()) && ok;
        }
        return ok;
    }

    bool CInputParamsSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const int count = m_Params.GetCount();
        if (count < 1)
            return true;
        std::int32_t storedCount = 0;
        const bool countRead = stream.ReadInt32("count", storedCount);
        const DataModel::IDataModelPersistencyPolicy& policy = DataModel::CDataModelPersistencyPolicy::GetInstance();
        for (int i = 0; i < count; ++i)
        {
            DataModel::ICaptureParam& param = m_Params.GetItem(i);
            const InputObjectsDetail::CItemName name("p", i);
            if (!DataModel::ReadObjectMetadata(stream, name.Get(), &param.GetInfo(), &policy))
                continue;
            // Whatever a state, a preset or an undo step holds reaches the core only within the parameter's
            // range: the host side of a parameter stores what it is given. A NaN is no value at all.
            double value = 0.0;
            if (stream.ReadDouble(name.Get(), value) && !std::isnan(value))
                param.SetValue(DataModel::Objects::ClampToParamRange(param.GetInfo(), value));
            else if (!stream.IsIncremental())
                param.SetValue(param.GetInfo().GetDefault());
        }
        return countRead || stream.IsIncremental();
    }
} // namespace Pellam::Audio::Plugin
