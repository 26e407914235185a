#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Audio::Plugin
{
    // The values of the plug-in's public input parameters ("Bypass" first) as the state document's "inputParams":
    // "count", then per parameter its metadata as "pN.meta" when it has any, and its value as "pN". The
    // persistency policy decides from the metadata and the stream's context whether a value travels. Built on
    // the stack for one call over the parameter collection, which it borrows.
    class CInputParamsSerializer : public virtual Serialization::ISerializable
    {
    public:
        explicit CInputParamsSerializer(Containers::IVector<DataModel::ICaptureParam>& params) : m_Params(params) {}

        // Nothing at all without parameters. False when "count" or a value could not be written; the rest is
        // still written.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads as many parameters as the plug-in has, whatever the stored count says. A value read is clamped to
        // its parameter's range; a value the stream lacks, or a NaN, takes its default on a complete stream and
        // stays on an incremental one. True when "count" was read, else
        // whether the stream is incremental: an empty complete stream resets every admitted parameter and fails.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        Containers::IVector<DataModel::ICaptureParam>& m_Params;
    };
} // namespace Pellam::Audio::Plugin
