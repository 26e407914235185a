#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <memory>
#include <string>

namespace Pellam::Graphics
{
    class IConstSVGImage;

    // One parsed SVG picture stretched over its area. A rasterised copy at the graphics' size, made when first asked
    // for after a change, answers hit tests (bright parts hit) and whether the picture covers its area. Interface
    // thread only.
    class CSVGGraphics : public C2DGraphicsBase
    {
    public:
        CSVGGraphics();
        ~CSVGGraphics() override;

        // Nothing without a picture; the surface keeps the stretch afterwards.
        void Draw(IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        // Ignored.
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        // Takes the picture over (null: none); redraws.
        void SetImage(IConstSVGImage* image);
        const IConstSVGImage* GetImage() const { return m_Image.get(); }
        // The picture's own size, rounded; (0, 0) without one.
        void SetSizeFromImage();
        // Renders the picture into the copy when it changed or the size did.
        void UpdateCache() const;
        void MarkCacheDirty() { m_CacheDirty = true; }

    private:
        std::unique_ptr<IConstSVGImage> m_Image;
        mutable CDIBBitmap m_Cache;
        mutable bool m_CacheDirty = false;
        mutable bool m_Transparent = true;
    };

    // SVG markup and the attributes of its outer "svg" element, shown at a scale inside margins. The document is
    // written again from them and parsed lazily, when drawn or asked about after anything changed. Interface thread
    // only.
    class CSVGSourceGraphics : public C2DGraphicsBase
    {
    public:
        CSVGSourceGraphics() = default;

        // The picture follows (the size less the margins); redraws.
        void SetSize(const Core::C2DSize& size) override;
        // Drawn inside the margins; the surface keeps the translation and the stretch afterwards.
        void Draw(IDrawSurface& surface) const override;
        // In the graphics' coordinates: the margins are taken off before the picture is asked.
        bool HitTest(const Core::C2DPoint& point) const override;
        // Ignored.
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        // Copies both; redraws.
        void SetSource(const char* content, const Containers::IConstNamedAttributes& attributes);
        void SetScale(double scale);
        double GetScale() const { return m_Scale; }
        void SetHorizontalMargin(double margin);
        double GetHorizontalMargin() const { return m_HorizontalMargin; }
        void SetVerticalMargin(double margin);
        double GetVerticalMargin() const { return m_VerticalMargin; }
        // The picture's natural size at the scale, plus the margins.
        void FitToImage();

        // The document as last written and its picture.
        const std::string& GetDocument() const { return m_Document; }
        const CSVGGraphics& GetPicture() const { return m_Picture; }

    private:
        // Writes and parses the document when the source changed; withSize gives it the viewport of the size.
        void Rebuild(bool withSize) const;
        void MarkSourceChanged();

        Containers::CNamedAttributes m_Attributes;
        Core::CCharString m_Content;
        mutable CSVGGraphics m_Picture;
        double m_Scale = 1.0;
        double m_HorizontalMargin = 0.0;
        double m_VerticalMargin = 0.0;
        mutable bool m_SourceChanged = false;
        mutable std::string m_Document;
    };
} // namespace Pellam::Graphics
