/*
 * Lets a test check what drawing code asked for, as a list of text lines, while the same calls
 * still reach cairo. The surface derives from the cairo one, hands out wrappers for its path and
 * source, and wraps the gradients it makes; the surface and its wrappers append to one vector that
 * the surface owns. An entry goes in before the call is passed on, so the list keeps the order of
 * the calls. A test gets a surface from Make, draws through it and then reads m_Calls.
 */
#pragma once

#include "Pellam/Graphics/CairoDrawSurface.h"

#include <cairo.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

// A draw surface over a small image that writes down the calls made on its path, source, patterns, fill and stroke,
// with their numbers in their shortest exact form (whatever the locale), and still draws them.
namespace RecordingDrawSurface
{
    using namespace Pellam::Graphics;

    // Without a precision, std::to_chars gives the shortest text that reads back as the same
    // double: 0.1 becomes "0.1" and 2.0 becomes "2". Tests can therefore compare entries as plain
    // strings.
    inline std::string Number(double value)
    {
        // A double in this form takes at most 24 characters, so the error code of to_chars is not
        // looked at. No terminating zero is written, which is why the string is built from the two
        // ends.
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }

    // Joins the name and the numbers with single spaces: Call("MoveTo", {10, 30}) gives "MoveTo 10
    // 30". With no values the entry is the bare name.
    inline std::string Call(const char* name, std::initializer_list<double> values = {})
    {
        std::string call = name;
        for (const double value : values)
            call += " " + Number(value);
        return call;
    }

    class CRecordingSurface;

    // Holds the real path and the list by reference, so both must outlive it. Arcs, relative
    // segments, text and extents are passed on without an entry, so a test cannot find them in the
    // list.
    class CRecordingPath : public virtual IDrawPath
    {
    public:
        CRecordingPath(IDrawPath& path, std::vector<std::string>& calls) : m_Path(path), m_Calls(calls) {}

        // The comma operator runs its left side first, so the entry is in the list before the real
        // path changes.
        void MoveTo(double x, double y) override { Note(Call("MoveTo", {x, y})), m_Path.MoveTo(x, y); }
        void LineTo(double x, double y) override { Note(Call("LineTo", {x, y})), m_Path.LineTo(x, y); }
        void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
        {
            Note(Call("CurveTo", {x1, y1, x2, y2, x3, y3}));
            m_Path.CurveTo(x1, y1, x2, y2, x3, y3);
        }
        void Arc(double xc, double yc, double r, double a1, double a2) override { m_Path.Arc(xc, yc, r, a1, a2); }
        void ArcNegative(double xc, double yc, double r, double a1, double a2) override
        {
            m_Path.ArcNegative(xc, yc, r, a1, a2);
        }
        void Rectangle(double x, double y, double w, double h) override
        {
            Note(Call("Rectangle", {x, y, w, h}));
            m_Path.Rectangle(x, y, w, h);
        }
        void RelMoveTo(double dx, double dy) override { m_Path.RelMoveTo(dx, dy); }
        void RelLineTo(double dx, double dy) override { m_Path.RelLineTo(dx, dy); }
        void RelCurveTo(double a, double b, double c, double d, double e, double f) override
        {
            m_Path.RelCurveTo(a, b, c, d, e, f);
        }
        void Text(const char* text) override { m_Path.Text(text); }
        void NewSubPath() override { Note("NewSubPath"), m_Path.NewSubPath(); }
        void Close() override { Note("Close"), m_Path.Close(); }
        void Clear() override { Note("Clear"), m_Path.Clear(); }
        void GetExtents(double& x1, double& y1, double& x2, double& y2) override { m_Path.GetExtents(x1, y1, x2, y2); }

    private:
        void Note(std::string call) { m_Calls.push_back(std::move(call)); }

        IDrawPath& m_Path;
        std::vector<std::string>& m_Calls;
    };

    class CRecordingSource : public virtual IDrawPatternSelect
    {
    public:
        CRecordingSource(IDrawPatternSelect& source, std::vector<std::string>& calls) : m_Source(source), m_Calls(calls)
        {}

        void SetRGB(double r, double g, double b) override
        {
            m_Calls.push_back(Call("SetRGB", {r, g, b}));
            m_Source.SetRGB(r, g, b);
        }
        void SetRGBA(double r, double g, double b, double a) override
        {
            m_Calls.push_back(Call("SetRGBA", {r, g, b, a}));
            m_Source.SetRGBA(r, g, b, a);
        }
        // The entry holds position, extend and filter but nothing of the bitmap itself: two
        // different bitmaps set with the same numbers give equal entries.
        void SetBitmap(IBitmap& bitmap, double x, double y, int extend, int filter) override
        {
            // A braced list of doubles does not accept an int variable without a cast, as that
            // counts as narrowing.
            m_Calls.push_back(Call("SetBitmap", {x, y, double(extend), double(filter)}));
            m_Source.SetBitmap(bitmap, x, y, extend, filter);
        }

    private:
        IDrawPatternSelect& m_Source;
        std::vector<std::string>& m_Calls;
    };

    // Owns the real gradient and takes its place towards the caller. The list belongs to the
    // surface, so the surface must still live when recorded calls are made here. Mask selection,
    // filter and stops without alpha are passed on without an entry.
    class CRecordingGradient : public virtual IGradientDrawPattern
    {
    public:
        CRecordingGradient(IGradientDrawPattern* pattern, std::vector<std::string>& calls)
            : m_Pattern(pattern), m_Calls(calls)
        {}

        void SelectAsSource() override { m_Calls.push_back("SelectAsSource"), m_Pattern->SelectAsSource(); }
        void SelectAsMask() override { m_Pattern->SelectAsMask(); }
        void SetExtend(int extend) override
        {
            m_Calls.push_back(Call("SetExtend", {double(extend)}));
            m_Pattern->SetExtend(extend);
        }
        void SetFilter(int filter) override { m_Pattern->SetFilter(filter); }
        void AddColorStopRGB(double o, double r, double g, double b) override
        {
            m_Pattern->AddColorStopRGB(o, r, g, b);
        }
        void AddColorStopRGBA(double o, double r, double g, double b, double a) override
        {
            m_Calls.push_back(Call("AddColorStopRGBA", {o, r, g, b, a}));
            m_Pattern->AddColorStopRGBA(o, r, g, b, a);
        }

    private:
        std::unique_ptr<IGradientDrawPattern> m_Pattern;
        std::vector<std::string>& m_Calls;
    };

    class CRecordingSurface : public CairoDrawSurface
    {
    public:
        // The base is built first, so its path and source exist when the wrappers bind to them.
        // The qualified calls matter: a plain GetPath() would run the override below and bind
        // m_Path to itself.
        explicit CRecordingSurface(cairo_t* cairo)
            : CairoDrawSurface(cairo), m_Path(CairoDrawSurface::GetPath(), m_Calls),
              m_Source(CairoDrawSurface::GetSource(), m_Calls)
        {}

        // Over a new image of width x height.
        static std::unique_ptr<CRecordingSurface> Make(int width = 16, int height = 16)
        {
            cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            cairo_t* cairo = cairo_create(image);
            auto surface = std::make_unique<CRecordingSurface>(cairo);
            // Gives up the references held here. The context holds its own on the image, and the
            // surface, which is used after this, relies on its own hold on the context.
            cairo_destroy(cairo);
            cairo_surface_destroy(image);
            return surface;
        }

        IDrawPath& GetPath() override { return m_Path; }
        IDrawPatternSelect& GetSource() override { return m_Source; }

        void FillPath() override { m_Calls.push_back("FillPath"), CairoDrawSurface::FillPath(); }
        void StrokePath() override { m_Calls.push_back("StrokePath"), CairoDrawSurface::StrokePath(); }
        void SetFillRule(int rule) override
        {
            m_Calls.push_back(Call("SetFillRule", {double(rule)}));
            CairoDrawSurface::SetFillRule(rule);
        }
        void SetLineWidth(double width) override
        {
            m_Calls.push_back(Call("SetLineWidth", {width}));
            CairoDrawSurface::SetLineWidth(width);
        }
        void Scale(double sx, double sy) override
        {
            m_Calls.push_back(Call("Scale", {sx, sy}));
            CairoDrawSurface::Scale(sx, sy);
        }
        void Translate(double tx, double ty) override
        {
            m_Calls.push_back(Call("Translate", {tx, ty}));
            CairoDrawSurface::Translate(tx, ty);
        }
        void SaveState() override { m_Calls.push_back("SaveState"), CairoDrawSurface::SaveState(); }
        void RestoreState() override { m_Calls.push_back("RestoreState"), CairoDrawSurface::RestoreState(); }
        void Rotate(double degrees) override
        {
            m_Calls.push_back(Call("Rotate", {degrees}));
            CairoDrawSurface::Rotate(degrees);
        }
        void WriteText(const char* text) override
        {
            // The text follows one space, without quotes or escapes. It must not be null, as it is
            // appended to a std::string.
            m_Calls.push_back(std::string("WriteText ") + text);
            CairoDrawSurface::WriteText(text);
        }
        IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override
        {
            m_Calls.push_back(Call("NewLinearGradient", {x0, y0, x1, y1}));
            IGradientDrawPattern* pattern = CairoDrawSurface::NewLinearGradient(x0, y0, x1, y1);
            // The wrapper takes over the pattern, and the caller owns the wrapper. A null from the
            // base stays null, though the request is already in the list.
            return pattern != nullptr ? new CRecordingGradient(pattern, m_Calls) : nullptr;
        }
        IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double r0, double cx1, double cy1,
                                                double r1) override
        {
            m_Calls.push_back(Call("NewRadialGradient", {cx0, cy0, r0, cx1, cy1, r1}));
            IGradientDrawPattern* pattern = CairoDrawSurface::NewRadialGradient(cx0, cy0, r0, cx1, cy1, r1);
            return pattern != nullptr ? new CRecordingGradient(pattern, m_Calls) : nullptr;
        }

        // Public so that tests can read it. It stands before the wrappers that refer to it, so it
        // is built before them and destroyed after them.
        std::vector<std::string> m_Calls;

    private:
        CRecordingPath m_Path;
        CRecordingSource m_Source;
    };
} // namespace RecordingDrawSurface
