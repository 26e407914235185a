/*
 * Draws SVG pictures straight to the surface and answers hit and coverage questions from a
 * rendered bitmap of them. CSVGSourceGraphics writes a document from its attributes, content,
 * scale, size and margins, parses it and gives the result to an inner CSVGGraphics, which does the
 * drawing and keeps the bitmap. Setters raise a flag, and const methods do the pending work
 * through mutable members. Rebuild has to run before the inner picture is used, since it is what
 * replaces that picture.
 */
#include "Pellam/Graphics/CSVGGraphics.h"

#include "Pellam/Graphics/IDrawSurface.h"
#include "Pellam/Graphics/ImageFiles.h"
#include "Pellam/Graphics/IntegerConversions.h"
#include "Pellam/Graphics/SVGImage.h"
#include "Pellam/Serialization/EscapeXMLText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Pellam::Graphics
{
    namespace
    {
        // Brighter than this (as a share of white) hits.
        constexpr float kSVGHitThreshold = 0.2f;

        // The hit test of a rendered picture: the pixel's brightness, (r + 2 g + b) / 4, against the threshold.
        bool IsBrightPixel(IBitmap& bitmap, const Core::C2DPoint& point)
        {
            const Core::CColor color = GetBitmapPixel(bitmap, point);
            // Green counts double: pure green gives 510 / 4 = 127, about 0.5, and pure red 63,
            // about 0.25, so both hit. Alpha plays no part, and opaque black misses.
            const int level = (color.r + 2 * color.g + color.b) / 4;
            return static_cast<float>(level) * (1.0f / 255.0f) > kSVGHitThreshold;
        }

        // As printf's "%f" writes it, whatever the locale: a comma would break the document.
        void AppendFixed(std::string& text, double value)
        {
            // The longest finite value takes a sign, 309 digits, the point and 6 decimals, 317
            // characters in all, so it fits.
            char buffer[400];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
            // No terminating null is written, so the text ends at result.ptr.
            if (result.ec == std::errc())
                text.append(buffer, result.ptr);
            else
                text += "0.000000";
        }

        void AppendAttribute(std::string& text, const char* name, const char* value)
        {
            text += ' ';
            text += name;
            text += "=\"";
            // The escaped copy belongs to this function and is freed with delete[]. If there is
            // none, the value stays empty and the quotes still pair up.
            if (char* escaped = Serialization::EscapeXMLText(value))
            {
                text += escaped;
                delete[] escaped;
            }
            text += '"';
        }
    } // namespace

    // The bitmap starts at size 0 and takes the graphics' size in UpdateCache, which steps through
    // it by 4 bytes a pixel.
    CSVGGraphics::CSVGGraphics() : m_Cache(Core::C2DSize(0, 0), 32) {}

    // Defined here, where IConstSVGImage is complete; the header only declares it, and the
    // unique_ptr needs the whole type to delete it.
    CSVGGraphics::~CSVGGraphics() = default;

    void CSVGGraphics::Draw(IDrawSurface& surface) const
    {
        if (m_Image == nullptr)
            return;
        const double width = m_Image->GetWidth();
        const double height = m_Image->GetHeight();
        // Each axis has its own factor, so proportions are not kept: a 50 x 20 picture in a 100 x
        // 100 area is scaled by 2 and 5. A picture with a side of 0 skips the stretch, which would
        // divide by 0.
        if (width > 0 && height > 0)
            surface.GetTransform().Scale(m_Size.width / width, m_Size.height / height);
        m_Image->Draw(surface);
    }

    bool CSVGGraphics::HitTest(const Core::C2DPoint& point) const
    {
        UpdateCache();
        // After the update the bitmap has the graphics' size, so this check also keeps the pixel
        // read inside it.
        if (point.x < 0 || point.x >= m_Size.width || point.y < 0 || point.y >= m_Size.height)
            return false;
        return IsBrightPixel(m_Cache, point);
    }

    bool CSVGGraphics::SetOpacity(double opacity)
    {
        (void)opacity;
        return false;
    }

    bool CSVGGraphics::IsTransparent() const
    {
        UpdateCache();
        return m_Transparent;
    }

    void CSVGGraphics::SetImage(IConstSVGImage* image)
    {
        // Deletes the picture held before, so a pointer obtained from GetImage ends here.
        m_Image.reset(image);
        m_CacheDirty = true;
        RedrawAll();
    }

    void CSVGGraphics::SetSizeFromImage()
    {
        if (m_Image == nullptr)
        {
            SetSize(Core::C2DSize(0, 0));
            return;
        }
        SetSize(Core::C2DSize(RoundToInt(m_Image->GetWidth()), RoundToInt(m_Image->GetHeight())));
    }

    void CSVGGraphics::UpdateCache() const
    {
        // The size is compared as well because this class has no SetSize of its own that could
        // raise the flag.
        if (!m_CacheDirty && m_Cache.GetSize() == m_Size)
            return;
        m_Cache.SetSize(m_Size);
        // Without this the picture would be drawn over the previous one, whose bright parts would
        // still hit wherever the new one leaves gaps.
        m_Cache.Clear();
        // The surface is destroyed at the end of this block, before the pixels are read. The flag
        // falls only if there was a surface; otherwise the next question tries again.
        if (std::unique_ptr<IDrawSurface> surface{m_Cache.CreateDrawSurface()})
        {
            Draw(*surface);
            m_CacheDirty = false;
        }
        // Transparent unless every pixel is opaque; a cache without pixels covers nothing.
        m_Transparent = true;
        if (const auto* pixels = static_cast<const unsigned char*>(m_Cache.GetPixels()))
        {
            const Core::C2DSize size = m_Cache.GetSize();
            const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
            m_Transparent = false;
            for (std::size_t i = 0; i < count && !m_Transparent; ++i)
            {
                std::uint32_t word;
                // Copied rather than cast, which respects alignment and aliasing. The alpha is the
                // word's top byte: 0xFF000000 is opaque, 0xFE000000 is not, and the first pixel of
                // the second sort ends the loop.
                std::memcpy(&word, pixels + 4 * i, 4);
                m_Transparent = (word >> 24) < 255;
            }
        }
    }

    void CSVGSourceGraphics::SetSize(const Core::C2DSize& size)
    {
        if (size == m_Size)
            return;
        // The document's width and height are worked out from the size, so a new size needs a new
        // document.
        MarkSourceChanged();
        // Fractions are dropped and negatives held at 0: a width of 100 with margins of 10.25
        // leaves 79, and a width of 15 with margins of 10 leaves 0.
        m_Picture.SetSize(Core::C2DSize(std::max(0, TruncateToInt(size.width - 2 * m_HorizontalMargin)),
                                        std::max(0, TruncateToInt(size.height - 2 * m_VerticalMargin))));
        C2DGraphicsBase::SetSize(size);
        RedrawAll();
    }

    void CSVGSourceGraphics::Draw(IDrawSurface& surface) const
    {
        Rebuild(true);
        // Has to come before the inner Draw, which scales the same transform; a translation and a
        // scale cannot be swapped.
        surface.GetTransform().Translate(m_HorizontalMargin, m_VerticalMargin);
        m_Picture.Draw(surface);
    }

    bool CSVGSourceGraphics::HitTest(const Core::C2DPoint& point) const
    {
        Rebuild(true);
        m_Picture.UpdateCache();
        // Floor, not truncation: with a margin of 10.5, point 10 lies at -0.5 and becomes -1, a
        // miss. Truncated, it would become 0 and count as the first column.
        const double x = std::floor(point.x - m_HorizontalMargin);
        const double y = std::floor(point.y - m_VerticalMargin);
        const Core::C2DSize size = m_Picture.GetSize();
        // Written as a negated test so that a NaN also misses. The casts below then only see
        // values within the picture's size.
        if (!(x >= 0 && x < size.width && y >= 0 && y < size.height))
            return false;
        return m_Picture.HitTest(Core::C2DPoint(static_cast<int>(x), static_cast<int>(y)));
    }

    bool CSVGSourceGraphics::SetOpacity(double opacity)
    {
        (void)opacity;
        Rebuild(true);
        return false;
    }

    bool CSVGSourceGraphics::IsTransparent() const
    {
        Rebuild(true);
        return m_Picture.IsTransparent();
    }

    void CSVGSourceGraphics::SetSource(const char* content, const Containers::IConstNamedAttributes& attributes)
    {
        // Not compared with the old source, unlike in the other setters: setting the same one
        // again still causes a new parse.
        m_Content = content;
        m_Attributes = attributes;
        MarkSourceChanged();
        RedrawAll();
    }

    void CSVGSourceGraphics::SetScale(double scale)
    {
        if (scale == m_Scale)
            return;
        m_Scale = scale;
        MarkSourceChanged();
        RedrawAll();
    }

    void CSVGSourceGraphics::SetHorizontalMargin(double margin)
    {
        if (margin == m_HorizontalMargin)
            return;
        m_HorizontalMargin = margin;
        MarkSourceChanged();
        RedrawAll();
    }

    void CSVGSourceGraphics::SetVerticalMargin(double margin)
    {
        if (margin == m_VerticalMargin)
            return;
        m_VerticalMargin = margin;
        MarkSourceChanged();
        RedrawAll();
    }

    void CSVGSourceGraphics::FitToImage()
    {
        Rebuild(false);
        m_Picture.SetSizeFromImage();
        const Core::C2DSize picture = m_Picture.GetSize();
        // A 40 x 20 picture at scale 1.25 with margins of 4.25 gives 50 + 8.5 and 25 + 8.5, cut to
        // 58 x 33. If that differs from the present size, SetSize marks the source again and the
        // next use writes the document with its viewport.
        SetSize(Core::C2DSize(TruncateToInt(RoundToInt(picture.width * m_Scale) + 2 * m_HorizontalMargin),
                              TruncateToInt(RoundToInt(picture.height * m_Scale) + 2 * m_VerticalMargin)));
    }

    void CSVGSourceGraphics::MarkSourceChanged()
    {
        m_SourceChanged = true;
    }

    void CSVGSourceGraphics::Rebuild(bool withSize) const
    {
        if (!m_SourceChanged)
            return;
        std::string document = "<svg";
        {
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                m_Attributes.CreateNamesIterator());
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(
                m_Attributes.CreateValuesIterator());
            // Names and values come from two separate iterators moved in step, each pair forming
            // one attribute; the shorter one ends the loop.
            if (names != nullptr && values != nullptr)
            {
                names->MoveToFirst();
                values->MoveToFirst();
                for (; !names->IsAtEnd() && !values->IsAtEnd(); names->MoveToNext(), values->MoveToNext())
                    AppendAttribute(document, names->GetValue(), values->GetValue());
            }
        }
        if (withSize)
        {
            // Without a positive scale there is no viewport to speak of: everything is 0.
            double width = 0;
            double height = 0;
            if (m_Scale > 0)
            {
                // The viewport is in unscaled units: a width of 200 at scale 2 with margins of 10
                // gives 100 - 10 = 90. The inner picture is 180 wide, so stretching 90 over it
                // yields the scale of 2.
                width = RoundToInt(m_Size.width / m_Scale) - 2 * m_HorizontalMargin / m_Scale;
                height = RoundToInt(m_Size.height / m_Scale) - 2 * m_VerticalMargin / m_Scale;
            }
            document += " width=\"";
            AppendFixed(document, width);
            document += "\" height=\"";
            AppendFixed(document, height);
            document += '"';
            const char* viewBox = m_Attributes.GetValue("viewBox");
            // A viewBox among the attributes is kept. Otherwise one as large as the viewport is
            // written, which makes one user unit equal one viewport unit.
            if (viewBox == nullptr || *viewBox == '\0')
            {
                // Straight after the height's quote: the reader takes it so.
                document += "viewBox=\"0 0 ";
                AppendFixed(document, width);
                document += ' ';
                AppendFixed(document, height);
                document += '"';
            }
        }
        document += ">\n";
        // Goes in as markup, unescaped, unlike the attribute values.
        document += m_Content.GetCString();
        document += "</svg>\n";
        // Moved into the member before parsing, so the parsed text outlives this call and stays
        // until the next rebuild.
        m_Document = std::move(document);
        m_Picture.SetImage(ParseSVGImage(m_Document.c_str()));
        // Cleared whatever the parse gave, so a document that yields no picture is not parsed
        // again until something changes.
        m_SourceChanged = false;
    }
} // namespace Pellam::Graphics
