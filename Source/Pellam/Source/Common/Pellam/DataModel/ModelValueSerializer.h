#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/IValueSerializable.h"

namespace Pellam::DataModel
{
    // The current value of a parameter (a double) or of a string (a text) as one unnamed value. Capture is the
    // capture interface it reads: IConstCaptureParam, ICaptureParam, IConstCaptureString or ICaptureString. The
    // capture is not owned and must outlive the serializer.
    template <class Capture> class ModelValueSerializer : public virtual Serialization::IValueSerialize
    {
    public:
        explicit ModelValueSerializer(Capture* capture) : m_capture(capture) {}
        ModelValueSerializer(const ModelValueSerializer&) = delete;
        ModelValueSerializer& operator=(const ModelValueSerializer&) = delete;
        ~ModelValueSerializer() override = default;

        bool SerializeValueTo(Serialization::IWriteDataHolder& holder) const override;

    protected:
        Capture* m_capture;
    };

    // Also reads the value back (ICaptureParam or ICaptureString). A value that is missing or of another type
    // resets the capture to its description's default and fails on a complete holder; an incremental holder
    // (an undo step that did not touch the value) leaves it alone and succeeds.
    template <class Capture>
    class ModelValueDeSerializer : public ModelValueSerializer<Capture>,
                                   public virtual Serialization::IValueSerializable
    {
    public:
        explicit ModelValueDeSerializer(Capture* capture) : ModelValueSerializer<Capture>(capture) {}
        ~ModelValueDeSerializer() override = default;

        bool DeSerializeValueFrom(const Serialization::IReadDataHolder& holder) override;
    };

    extern template class ModelValueSerializer<IConstCaptureParam>;
    extern template class ModelValueSerializer<ICaptureParam>;
    extern template class ModelValueSerializer<IConstCaptureString>;
    extern template class ModelValueSerializer<ICaptureString>;
    extern template class ModelValueDeSerializer<ICaptureParam>;
    extern template class ModelValueDeSerializer<ICaptureString>;
} // namespace Pellam::DataModel
