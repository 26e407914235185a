#include "Pellam/DataModel/ModelTypedValueSerializer.h"

#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/CTypeDeSerializerTester.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IReadDataHolder.h"
#include "Pellam/Serialization/IWriteDataHolder.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Pellam::DataModel
{
    namespace
    {
        const Math::IFunction& GetDefault(const Objects::IConstCurveInfo& info)
        {
            return info.GetDefaultValue();
        }

        const Math::IBinaryFunction& GetDefault(const Objects::IConstSurfaceInfo& info)
        {
            return info.GetDefaultFunction();
        }

        const Objects::IDynamicPropertyValue& GetDefault(const Objects::IConstCustomPropertyInfo& info)
        {
            return info.GetDefaultValue();
        }

        // Only custom properties have a context; functions are read without one.
        void ConnectDescription(IValueContext* context, const Objects::IConstCustomPropertyInfo& info)
        {
            if (context != nullptr)
                context->Connect(&info);
        }

        void ConnectDescription(IValueContext*, const IConstObjectInfo&) {}

        template <class Value> Core::TIArgCommand<Value*>* GetCreationSide(IValueContext*)
        {
            return nullptr;
        }

        template <>
        Core::TIArgCommand<Objects::IDynamicPropertyValue*>*
        GetCreationSide<Objects::IDynamicPropertyValue>(IValueContext* context)
        {
            return context;
        }
    } // namespace

    template <class Capture>
    bool ModelTypedValueSerializer<Capture>::SerializeValueTo(Serialization::IWriteDataHolder& holder) const
    {
        const Serialization::CTypeSerializer serializer(&m_capture->GetValue());
        return holder.WriteObject(serializer);
    }

    template <class Capture>
    ModelTypedValueDeSerializer<Capture>::ModelTypedValueDeSerializer(Capture* capture, IValueContext* context)
        : ModelTypedValueSerializer<Capture>(capture), m_valueContext(context)
    {}

    template <class Capture> ModelTypedValueDeSerializer<Capture>::~ModelTypedValueDeSerializer()
    {
        delete m_valueContext;
    }

    template <class Capture>
    bool ModelTypedValueDeSerializer<Capture>::DeSerializeValueFrom(const Serialization::IReadDataHolder& holder)
    {
        using Value = std::remove_cvref_t<decltype(std::declval<const Capture&>().GetValue())>;

        Capture& capture = *this->m_capture;
        const auto& info = capture.GetInfo();
        const bool incremental = holder.IsIncremental();

        Serialization::CTypeDeSerializerTester tester;
        holder.ReadObject(tester);
        const bool partialUpdate = tester.m_Tested && tester.m_Incremental && !tester.m_HasType;
        std::unique_ptr<Value> start;
        // A value marked "is_reference" stands for something that lives outside the stored data (a hosted
        // plug-in, a loaded file): a stored value of the same class updates a copy of the current one rather than
        // a new, empty object.
        if (partialUpdate || IsReferenceType(info))
            start.reset(capture.GetValue().Clone());

        ConnectDescription(m_valueContext, info);

        Value* slot = start.get();
        Serialization::TRuntimeDeSerializer<Value> reader(&slot, GetCreationSide<Value>(m_valueContext));
        const bool read = holder.ReadObject(reader);
        // The reader never deletes what the slot held: whichever of the two is not the result goes with start.
        const std::unique_ptr<Value> result(slot == start.get() ? start.release() : slot);

        if (read && result != nullptr)
            capture.SetValue(*result);
        else if (!incremental)
            capture.SetValue(GetDefault(info));
        return read || incremental;
    }

    template class ModelTypedValueSerializer<IConstCaptureCurve>;
    template class ModelTypedValueSerializer<ICaptureCurve>;
    template class ModelTypedValueSerializer<IConstCaptureSurface>;
    template class ModelTypedValueSerializer<ICaptureSurface>;
    template class ModelTypedValueSerializer<IConstCaptureCustomProperty>;
    template class ModelTypedValueSerializer<ICaptureCustomProperty>;
    template class ModelTypedValueDeSerializer<ICaptureCurve>;
    template class ModelTypedValueDeSerializer<ICaptureSurface>;
    template class ModelTypedValueDeSerializer<ICaptureCustomProperty>;
} // namespace Pellam::DataModel
