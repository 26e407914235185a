#pragma once

#include "Pellam/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

// The plug-in's input strings as the state document's "inputStrings": "count", then per string "sN.meta" when it
// has metadata and its text as "sN", the persistency policy deciding whether a text travels. Both adapters are
// built on the stack for one call and borrow the string entries.
namespace Pellam::Audio::Plugin
{
    class CInputStringsSerializer : public virtual Serialization::ISerialize
    {
    public:
        explicit CInputStringsSerializer(const CMTRefCountStringFactories& strings) : m_Strings(strings) {}

        // Nothing at all without strings. False when "count" or a text could not be written; the rest is still
        // written.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

    private:
        const CMTRefCountStringFactories& m_Strings;
    };

    class CInputStringsDeSerializer : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CInputStringsDeSerializer(CMTRefCountStringFactories& strings) : m_Strings(strings) {}

        // Reads as many strings as the plug-in has. A text read is taken over by its entry; a text the stream
        // lacks becomes the default on a complete stream and stays on an incremental one. True when "count" was
        // read, else whether the stream is incremental.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        CMTRefCountStringFactories& m_Strings;
    };
} // namespace Pellam::Audio::Plugin
