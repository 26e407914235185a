#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CHSVColorGradient.h"
#include "Pellam/System/CPreciseCPUWatch.h"

#include <array>
#include <memory>
#include <vector>

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::DataModel::GUIWidgets
{
    // The recent history of a curve as a scrolling colour image: at each tick the curve is sampled across its input
    // axis, one pixel per sample coloured by its output position, into the column of a ring bitmap that time has
    // reached; columns skipped between ticks are interpolated. The newest column stands at the right edge
    // (orientation 0), or the newest row at the bottom (orientation 1). Time is the run loop's (virtual in tests).
    class CGUICurveOverTimeColorMapDrawer : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer);
        ~CGUICurveOverTimeColorMapDrawer() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return false; }

        // One step of time: new columns up to now, then a repaint. Nothing while paused.
        void OnTimer();
        // Follows the drawer's size, the sample rate and the input axis' positions, rescaling the history.
        void UpdateSize() const;
        // Starts a new, empty history now.
        void Reset() const;

        void SetLowColor(const Core::CColor& color);
        void SetHighColor(const Core::CColor& color);
        // Samples per pixel; a rate that is not above 0 is refused, one above 8 lowered to 8.
        void SetSampleRate(float rate);
        float GetSampleRate() const { return m_SampleRate; }
        void SetAntiAliasOff(bool off);
        // 0 time along x, 1 along y; a change starts a new history.
        void SetOrientation(int orientation);
        int GetOrientation() const { return m_Orientation; }
        // Milliseconds across the time axis; a change starts a new history.
        void SetDuration(int durationMs);
        int GetDuration() const { return m_Duration; }
        // Resuming starts a new history.
        void SetPaused(bool paused);
        bool IsPaused() const { return !m_Running; }

        double GetXExtraPixels() const;
        double GetYExtraPixels() const;
        Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChangedEvent; }
        Core::IEventProvider& GetSettingsChangedEvent() { return m_SettingsChangedEvent; }

        // The ring: its bitmap, the newest column's time index (-1 before the first) and the display's size in
        // columns and rows.
        const Graphics::CDIBBitmap& GetBitmap() const { return *m_Bitmap; }
        int GetCurrentColumn() const { return m_CurrentColumn; }
        Core::C2DSize GetDisplaySize() const { return m_DisplaySize; }

    private:
        void OnExtraPixelsChanged();
        void OnViewerChanged() {}
        void AddColumns();
        // The pixel of sample j at time index k.
        std::uint32_t& PixelAt(int time, int sample) const;
        int GetTimeSize(const Core::C2DSize& size) const;
        int GetSampleSize(const Core::C2DSize& size) const;

        Controls::ICurveViewer& m_Viewer;
        Core::CColor m_LowColor{0, 0, 0};
        Core::CColor m_HighColor{255, 255, 255};
        Core::CEventProvider m_SettingsChangedEvent;
        Core::CEventProvider m_ExtraPixelsChangedEvent;
        float m_SampleRate = 1.0f;
        bool m_AntiAliasOff = false;
        double m_Opacity = 1.0;
        Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_ExtraPixelsCommand{
            this, &CGUICurveOverTimeColorMapDrawer::OnExtraPixelsChanged};
        Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_ChangedCommand{
            this, &CGUICurveOverTimeColorMapDrawer::OnViewerChanged};
        Graphics::CHSVColorGradient m_Gradient;
        int m_Orientation = 0;
        int m_Duration = 5000;
        bool m_Running = true;
        mutable System::CPreciseCPUWatch m_Watch;
        mutable double m_TimeOrigin = 0.0;
        mutable int m_CurrentColumn = -1;
        mutable std::unique_ptr<Graphics::CDIBBitmap> m_Bitmap;
        mutable Core::C2DSize m_DisplaySize;
        mutable int m_Parity = 0;
        // The previous and the current value of each sample position, by parity.
        mutable std::vector<std::array<double, 2>> m_History;
    };

    // A curve of the data model sampled over time, driven by a run-loop timer. Not mouse-sensitive.
    class CGUICurveOverTimeColorMap : public GUI::CLightWidget
    {
    public:
        // The timer provider is borrowed and may be null (no ticks then).
        CGUICurveOverTimeColorMap(System::ITimerProvider* timerProvider, IConstCaptureCurve* curve = nullptr);
        ~CGUICurveOverTimeColorMap() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using CLightWidget::GetGraphics;
        Controls::CCurveViewer& GetCurveViewer() { return m_Viewer; }
        CGUICurveOverTimeColorMapDrawer& GetDrawer() { return m_Drawer; }

        // Milliseconds between ticks; a change restarts the timer.
        void SetRefreshInterval(int intervalMs);
        int GetRefreshInterval() const { return m_RefreshInterval; }

    private:
        void StopTimer();

        Controls::CCurveViewer m_Viewer;
        CGUICurveOverTimeColorMapDrawer m_Drawer;
        System::ITimerProvider* m_TimerProvider;
        // Deleted by the provider when its timer stops.
        Core::ICommand* m_TimerCommand = nullptr;
        int m_RefreshInterval = 0;
    };
} // namespace Pellam::DataModel::GUIWidgets
