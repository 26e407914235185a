#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"
#include "Pellam/Graphics/CHSVColorGradient.h"

#include <vector>

namespace Pellam::DataModel::GUIWidgets
{
    enum E3DDrawStyle : int
    {
        e3DDrawStylePoints = 0,
        e3DDrawStyleWireframe = 1,
        e3DDrawStyleSolid = 2,
    };

    // A surface of a 3-D view: a mesh over the x and y axes (one sample per position, 128 along a continuous axis)
    // raised to the surface's z position, coloured from the low colour to the high colour by that position, drawn
    // as points, wireframe or solid. Interface thread.
    class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
    {
    public:
        // Samples of an axis at most by default: more would cost a frame far more than a screen can show.
        static constexpr int kDefaultMaxAxisSamples = 1024;

        // surface may be null (bound later through the viewer).
        explicit C3DColorSurface(IConstCaptureSurface* surface);
        ~C3DColorSurface() override;

        Controls::CSurfaceViewer& GetSurfaceViewer() { return m_SurfaceViewer; }
        void SetLowColor(const Core::CColor& color);
        const Core::CColor& GetLowColor() const { return m_LowColor; }
        void SetHighColor(const Core::CColor& color);
        const Core::CColor& GetHighColor() const { return m_HighColor; }
        // An E3DDrawStyle; any other value draws solid.
        void SetDrawStyle(int style);
        int GetDrawStyle() const { return m_DrawStyle; }
        // An axis with more positions is sampled this many times between the same ends; at least 2.
        void SetMaxAxisSamples(int samples);
        int GetMaxAxisSamples() const { return m_MaxAxisSamples; }

    protected:
        void DrawContent() override;

    private:
        struct CSample
        {
            double m_Z = 0;
            double m_Color[3] = {0, 0, 0};
        };

        CSample Sample(double x, double y) const;

        Controls::CSurfaceViewer m_SurfaceViewer;
        Core::CColor m_LowColor{0, 0, 0};
        Core::CColor m_HighColor{255, 255, 255};
        int m_DrawStyle = e3DDrawStyleSolid;
        Graphics::CHSVColorGradient m_Gradient;
        // One column of samples, reused from column to column.
        std::vector<CSample> m_Column;
        int m_MaxAxisSamples = kDefaultMaxAxisSamples;
    };
} // namespace Pellam::DataModel::GUIWidgets
