#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngine
{
    // The length in bytes of a string's current text (0 for a null text): what a string's ".length" value reads.
    // The string is borrowed.
    class CStringLength
    {
    public:
        explicit CStringLength(DataModel::IConstCaptureString* string) : m_String(string) {}
        virtual ~CStringLength() = default;

        int GetLength() const;
        DataModel::IConstCaptureString* GetString() const { return m_String; }

    private:
        DataModel::IConstCaptureString* m_String;
    };
} // namespace Pellam::AppEngine
