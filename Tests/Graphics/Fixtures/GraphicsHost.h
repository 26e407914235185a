/*
 * Attaches to a graphics object's size and redraw events for as long as the host lives, and
 * records what arrives so that tests can compare it.
 */
#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Graphics/I2DGraphics.h"

#include <vector>

namespace GraphicsHost
{
    // What a host sees of a graphics object: its size notifications and its redraw requests.
    class CHost
    {
    public:
        explicit CHost(Pellam::Graphics::I2DGraphics& graphics)
            : m_Graphics(graphics), m_SizeListener(this, &CHost::OnSize), m_RedrawListener(this, &CHost::OnRedraw)
        {
            graphics.GetSizeChangedEvent().AddListener(m_SizeListener);
            graphics.GetRedrawEvent().AddListener(m_RedrawListener);
        }
        // Uses the graphics object, so the host has to be destroyed first.
        ~CHost()
        {
            m_Graphics.GetSizeChangedEvent().RemoveListener(m_SizeListener);
            m_Graphics.GetRedrawEvent().RemoveListener(m_RedrawListener);
        }
        // A copy's listeners would still call the original host, and its destructor would remove
        // listeners it never added.
        CHost(const CHost&) = delete;
        CHost& operator=(const CHost&) = delete;

        // Forgets what was recorded so far but stays attached, so a test can look at one step
        // alone.
        void Reset()
        {
            m_Sizes = 0;
            m_Redraws.clear();
        }

        int m_Sizes = 0;
        std::vector<Pellam::Core::C2DRectangle> m_Redraws;

    private:
        void OnSize() { ++m_Sizes; }
        void OnRedraw(const Pellam::Core::C2DRectangle& rectangle) { m_Redraws.push_back(rectangle); }

        Pellam::Graphics::I2DGraphics& m_Graphics;
        Pellam::Core::TCommand<CHost> m_SizeListener;
        Pellam::Core::TArgCommand<CHost, const Pellam::Core::C2DRectangle&> m_RedrawListener;
    };
} // namespace GraphicsHost
