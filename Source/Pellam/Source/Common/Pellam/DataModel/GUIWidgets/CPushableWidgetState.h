#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DefaultEqualFunctor.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CMultiImageDrawer.h"

#include <cstdint>

namespace Pellam::GUI
{
    class ILightWidget;
}

namespace Pellam::Graphics
{
    class ISharedBitmap;
}

namespace Pellam::DataModel::GUIWidgets
{
    namespace PushableWidget
    {
        // What a pushable widget shows; the first four are the light widget's own states.
        enum EStateValue : int
        {
            kDisabled = 0,
            kNormal = 1,
            kFocused = 2,
            kMouseOver = 3,
            kPushed = 4,
        };
    } // namespace PushableWidget

    // The state a pushable widget shows: its light widget's state (disabled, normal, focused, mouse over), or pushed
    // while a gesture holds it down. Disabled wins over pushed. Interface thread only.
    class CPushableWidgetState : public virtual Core::TValue<PushableWidget::EStateValue, Core::CEventProvider,
                                                             Core::DefaultEqualFunctor<PushableWidget::EStateValue>>
    {
    public:
        // The widget is borrowed and must outlive the state.
        explicit CPushableWidgetState(GUI::ILightWidget* widget);
        CPushableWidgetState(const CPushableWidgetState&) = delete;
        CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;
        ~CPushableWidgetState() override;

        // Recomputes the value; notifies only a change.
        virtual void Update();

        bool IsPushed() const { return m_Pushed; }
        // Stores a changed flag, updates the value, then notifies the pushed-changed event.
        void SetPushed(bool pushed);
        Core::IEventProvider& GetPushedChangedEvent() { return m_PushedChangedEvent; }

    private:
        Core::TCommand<CPushableWidgetState> m_UpdateCommand{this, &CPushableWidgetState::Update};
        GUI::ILightWidget* m_Widget;
        bool m_Pushed = false;
        Core::CEventProvider m_PushedChangedEvent;
    };

    // One picture per state value (0 disabled to 4 pushed); a state without a picture draws nothing.
    class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        using StateValue = Core::TIConstValue<PushableWidget::EStateValue>;

        // The state is borrowed and must outlive the graphics.
        explicit CPushableImageWidgetGraphics(StateValue& state);
        ~CPushableImageWidgetGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override { m_Drawer.Draw(surface); }
        bool HitTest(const Core::C2DPoint& point) const override { return m_Drawer.HitTest(point); }
        bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
        bool IsTransparent() const override { return m_Drawer.IsTransparent(); }

        // The picture of one state (0 to 4; others are ignored), shared; the mask may be null.
        void SetStateImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask = nullptr);
        void SetStateAlphaImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask,
                                std::uint8_t alpha);
        // The drawer and the graphics take the largest width and height over the pictures.
        void FitSizeToImages();

        const Graphics::CMultiImageDrawer& GetDrawer() const { return m_Drawer; }

    private:
        void OnStateChanged();
        void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { m_RedrawEvent.Notify(rectangle); }

        StateValue& m_State;
        Graphics::CMultiImageDrawer m_Drawer;
        Core::TCommand<CPushableImageWidgetGraphics> m_UpdateCommand{this,
                                                                     &CPushableImageWidgetGraphics::OnStateChanged};
        Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_RedrawRelay{
            this, &CPushableImageWidgetGraphics::OnDrawerRedraw};
    };
} // namespace Pellam::DataModel::GUIWidgets
