#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Graphics/IFont.h"

namespace Pellam::Graphics
{
    class CFontDescription : public virtual IFontDescription
    {
    public:
        // Family "", size 0 in points, quality 1, weight 400, upright, not underlined.
        CFontDescription() = default;
        // The values only: the copy has an empty change event of its own.
        CFontDescription(const CFontDescription& other);
        explicit CFontDescription(const IFontDescription& other);
        CFontDescription& operator=(const CFontDescription&) = delete;

        void SetFamilyName(const char* name) override;
        const char* GetFamilyName() const override { return m_FamilyName.GetCString(); }
        void SetSize(std::int32_t size, std::int32_t mode) override;
        std::int32_t GetSize() const override { return m_Size; }
        std::int32_t GetSizeMode() const override { return m_SizeMode; }
        void SetQuality(std::int32_t quality) override;
        std::int32_t GetQuality() const override { return m_Quality; }
        void SetWeight(std::int32_t weight) override;
        std::int32_t GetWeight() const override { return m_Weight; }
        void SetItalic(bool italic) override;
        bool IsItalic() const override { return m_Italic; }
        void SetUnderline(bool underline) override;
        bool IsUnderline() const override { return m_Underline; }
        void SetStyleFlag(bool flag) override;
        bool GetStyleFlag() const override { return m_StyleFlag; }

        // Every value of other; the change event fires once when any of them differs. (A description that only
        // matches, differing in quality, underline or style flag, is copied too: nothing of it is lost.)
        virtual void CopyFrom(const IFontDescription& other);
        virtual void CopyFrom(const CFontDescription& other);
        void ResetToDefaults();

        Core::CEventProvider& GetChangedEvent() { return m_ChangedEvent; }

    private:
        void Changed() { m_ChangedEvent.Notify(); }

        Core::CCharString m_FamilyName;
        std::int32_t m_Size = 0;
        std::int32_t m_Quality = 1;
        std::int32_t m_Weight = 400;
        bool m_Italic = false;
        bool m_Underline = false;
        bool m_StyleFlag = false;
        std::int32_t m_SizeMode = 1;
        Core::CEventProvider m_ChangedEvent;
    };
} // namespace Pellam::Graphics
