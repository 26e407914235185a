#pragma once

#include "Pellam/Serialization/IDeSerialize.h"

namespace Pellam::Serialization
{
    // A probe read with ReadObject on a polymorphic member, changing nothing: it tells an owner whether the
    // member is present and whether an incremental stream carries a new typed value for it (a "type") or only
    // changed content, before the owner decides to rebuild the member.
    class CTypeDeSerializerTester : public virtual IDeSerialize
    {
    public:
        CTypeDeSerializerTester();
        ~CTypeDeSerializerTester() override;

        // Always true.
        bool DeSerializeFrom(const IReadDataStream& stream) override;

        bool m_Incremental;
        // Set when the member exists (the probe ran).
        bool m_Tested;
        // Both only looked at on an incremental stream.
        bool m_HasIsNull;
        bool m_HasType;
    };
} // namespace Pellam::Serialization
