#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/Graphics/CFontDescription.h"
#include "Pellam/Graphics/IFont.h"

#include <memory>

namespace Pellam::Graphics
{
    class CFontManager;

    // A font that owns its native font, made again from the description whenever that changed.
    class CFont : public virtual IFont
    {
    public:
        // No native font until one is asked for.
        explicit CFont(const IFontDescription& description);
        // Takes the native font over (null: the default description, no native font) and describes it.
        explicit CFont(Platform::CoreText::CTFontRef font);
        // The description only.
        CFont(const CFont& other);
        CFont& operator=(const CFont&) = delete;
        ~CFont() override;

        IFontDescription& GetDescription() override { return m_Description; }
        const IFontDescription& GetDescription() const override { return m_Description; }
        double GetNativeSize(CGContextRef context) const override;
        IFont* Clone() const override { return new CFont(*this); }
        Platform::CoreText::CTFontRef GetNativeFont() override;
        Platform::CoreText::CTFontRef GetNativeFont() const override;
        void CopyFrom(const IFont& other) override { m_Description.CopyFrom(other.GetDescription()); }

        void CopyFrom(const CFont& other) { m_Description.CopyFrom(other.m_Description); }
        // Releases the held font and takes this one over, describing it (null: the default description); the font is
        // not made again for the description changes made here.
        void SetNativeFont(Platform::CoreText::CTFontRef font);
        // The native font (made first when needed), now the caller's to release; the font then holds none until its
        // description changes.
        Platform::CoreText::CTFontRef DetachNativeFont();

    private:
        void OnDescriptionChanged() { m_Dirty = true; }

        mutable Platform::CoreText::CTFontRef m_NativeFont = nullptr;
        mutable bool m_Dirty = true;
        Core::TCommand<CFont> m_DescriptionListener{this, &CFont::OnDescriptionChanged};
        CFontDescription m_Description;
    };

    // A font whose native font is borrowed from the font manager, shared by every font of a matching description.
    class CSharedFont : public virtual IFont
    {
    public:
        explicit CSharedFont(CFontManager& manager);
        CSharedFont(CFontManager& manager, const IFontDescription& description);
        CSharedFont(const CSharedFont& other);
        CSharedFont& operator=(const CSharedFont&) = delete;
        ~CSharedFont() override;

        IFontDescription& GetDescription() override { return m_Description; }
        const IFontDescription& GetDescription() const override { return m_Description; }
        double GetNativeSize(CGContextRef context) const override;
        IFont* Clone() const override { return new CSharedFont(*this); }
        Platform::CoreText::CTFontRef GetNativeFont() override;
        Platform::CoreText::CTFontRef GetNativeFont() const override;
        void CopyFrom(const IFont& other) override { m_Description.CopyFrom(other.GetDescription()); }

        void SetDescription(const IFontDescription& description) { m_Description.CopyFrom(description); }
        void CopyFrom(const CSharedFont& other) { m_Description.CopyFrom(other.m_Description); }

    private:
        void OnDescriptionChanged() { m_Dirty = true; }
        void GiveBack() const;

        CFontDescription m_Description;
        CFontManager* m_Manager;
        mutable Platform::CoreText::CTFontRef m_NativeFont = nullptr;
        // The description the native font was acquired with, under which it goes back to the manager.
        mutable std::unique_ptr<CFontDescription> m_AcquiredWith;
        mutable bool m_Dirty = true;
        Core::TCommand<CSharedFont> m_DescriptionListener{this, &CSharedFont::OnDescriptionChanged};
    };
} // namespace Pellam::Graphics
