#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/IValueSerializable.h"

namespace Pellam::DataModel
{
    class IValueContext;

    // The current value of a curve, a surface or a custom property as one polymorphic object: "isNull", "type"
    // (the value's class GUID) and the value's own attributes under the content name of that type. Capture is
    // the read-only or writable capture interface of one of those kinds; it is not owned.
    template <class Capture> class ModelTypedValueSerializer : public virtual Serialization::IValueSerialize
    {
    public:
        explicit ModelTypedValueSerializer(Capture* capture) : m_capture(capture) {}
        ModelTypedValueSerializer(const ModelTypedValueSerializer&) = delete;
        ModelTypedValueSerializer& operator=(const ModelTypedValueSerializer&) = delete;
        ~ModelTypedValueSerializer() override = default;

        bool SerializeValueTo(Serialization::IWriteDataHolder& holder) const override;

    protected:
        Capture* m_capture;
    };

    // Also reads the value back into a writable capture. An object of the stored type is made through the object
    // factories, except for an incremental holder that carries only changed attributes (no "type"), which
    // updates a copy of the current value. A missing or unusable value resets the capture to its description's
    // default and fails on a complete holder; an incremental holder leaves it alone and succeeds.
    template <class Capture>
    class ModelTypedValueDeSerializer : public ModelTypedValueSerializer<Capture>,
                                        public virtual Serialization::IValueSerializable
    {
    public:
        // The context (custom properties only) is owned: it is told the property's description before every read
        // and every value object the read creates.
        explicit ModelTypedValueDeSerializer(Capture* capture, IValueContext* context = nullptr);
        ModelTypedValueDeSerializer(const ModelTypedValueDeSerializer&) = delete;
        ModelTypedValueDeSerializer& operator=(const ModelTypedValueDeSerializer&) = delete;
        ~ModelTypedValueDeSerializer() override;

        bool DeSerializeValueFrom(const Serialization::IReadDataHolder& holder) override;

    private:
        IValueContext* m_valueContext;
    };

    extern template class ModelTypedValueSerializer<IConstCaptureCurve>;
    extern template class ModelTypedValueSerializer<ICaptureCurve>;
    extern template class ModelTypedValueSerializer<IConstCaptureSurface>;
    extern template class ModelTypedValueSerializer<ICaptureSurface>;
    extern template class ModelTypedValueSerializer<IConstCaptureCustomProperty>;
    extern template class ModelTypedValueSerializer<ICaptureCustomProperty>;
    extern template class ModelTypedValueDeSerializer<ICaptureCurve>;
    extern template class ModelTypedValueDeSerializer<ICaptureSurface>;
    extern template class ModelTypedValueDeSerializer<ICaptureCustomProperty>;
} // namespace Pellam::DataModel
