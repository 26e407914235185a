/*
 * Records facts about a stream instead of reading a value from it: whether it is incremental and,
 * only then, whether it holds "isNull" and "type". On other streams both presence flags keep their
 * earlier state, false after construction.
 */
#include "Pellam/Serialization/CTypeDeSerializerTester.h"

#include "Pellam/Serialization/IReadDataStream.h"

namespace Pellam::Serialization
{
    CTypeDeSerializerTester::CTypeDeSerializerTester()
        : m_Incremental(false), m_Tested(false), m_HasIsNull(false), m_HasType(false)
    {}

    CTypeDeSerializerTester::~CTypeDeSerializerTester() = default;

    bool CTypeDeSerializerTester::DeSerializeFrom(const IReadDataStream& stream)
    {
        m_Incremental = stream.IsIncremental();
        m_Tested = true;
        if (m_Incremental)
        {
            bool isNull = false;
            m_HasIsNull = stream.ReadBool("isNull", isNull);
            char* type = nullptr;
            m_HasType = stream.ReadString("type", type);
            // Only the presence of the text matters, so the buffer is freed at once; deleting a
            // null pointer does nothing.
            delete[] type;
        }
        return true;
    }
} // namespace Pellam::Serialization
