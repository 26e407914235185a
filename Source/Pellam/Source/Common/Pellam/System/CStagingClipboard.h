#pragma once

#include "Pellam/System/IClipboard.h"

#include <string>
#include <vector>

namespace Pellam::System
{
    // Holds the one item a copy writes, so that the real clipboard is touched only once the item is whole: a copy
    // that fails leaves what the user had there.
    class CStagingClipboard : public virtual IClipboard
    {
    public:
        bool Clear() override;
        bool SetData(const void* data, int size, const char* type) override;
        bool HasType(const char* type) const override;
        int GetChangeCount() const override { return 0; }
        Core::IConstBuffer* GetData(const char* type) const override;
        Containers::IConstValueIterator<const char*>* CreateTypesIterator() const override;

        // Replaces what the target holds by the staged item; false when nothing is staged or the target refused.
        bool PutOn(IClipboard& target) const;

    private:
        std::string m_Type;
        std::vector<char> m_Bytes;
    };
} // namespace Pellam::System
