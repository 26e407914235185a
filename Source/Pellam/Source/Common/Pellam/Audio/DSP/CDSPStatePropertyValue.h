#pragma once

#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Serialization/CXmlDataObject.h"

namespace Pellam::Audio::DSP
{
    // The value of the DSP state property: an XML document whose root element "Root" holds a module's internal
    // state. It is stored as one text attribute, "data", holding the whole document.
    //
    // The read-only form of GetInterface gives the document as a write stream and the writable form gives it as
    // a read stream: the property refreshes the state in the value it holds (a const value) and reads the state
    // out of a value it is handed.
    class CDSPStatePropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
    {
    public:
        // A document with a declaration and an empty "Root".
        CDSPStatePropertyValue();
        CDSPStatePropertyValue(const CDSPStatePropertyValue& other);
        CDSPStatePropertyValue& operator=(const CDSPStatePropertyValue&) = delete;
        ~CDSPStatePropertyValue() override;

        // The document's IWriteDataStream for that interface's identifier; null for any other.
        const void* GetInterface(const char* interfaceID) const override;
        // The document's IReadDataStream for that interface's identifier; null for any other.
        void* GetInterface(const char* interfaceID) override;
        DataModel::Objects::IDynamicPropertyValue* Clone() const override;
        // Always false: a state handed to the property is never taken for the one it holds.
        bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;
        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A "data" text that does not parse is refused and the document stays as it was.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        Serialization::CXmlDataObject m_document;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::CDSPStatePropertyValue);
