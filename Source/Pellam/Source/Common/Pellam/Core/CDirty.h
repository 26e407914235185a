#pragma once

#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/IDirty.h"

namespace Pellam::Core
{
    // A plain flag without an event; vectors of them mark which outputs of a module changed.
    class CDirty : public virtual IDirty
    {
    public:
        CDirty() = default;

        PELLAM_BLOCK_PATH bool IsDirty() const override { return m_Dirty; }
        void SetClean() override { m_Dirty = false; }
        void SetDirty() override { m_Dirty = true; }

    private:
        bool m_Dirty = false;
    };
} // namespace Pellam::Core
