#include "Pellam/Serialization/CMemDataObjectWriter.h"

#include "Pellam/Serialization/CMemDataObject.h"

namespace Pellam::Serialization
{
    bool CMemDataObjectWriter::SerializeTo(IWriteDataStream& stream) const
    {
        return m_pObject != nullptr && m_pObject->WriteTo(stream);
    }
} // namespace Pellam::Serialization
