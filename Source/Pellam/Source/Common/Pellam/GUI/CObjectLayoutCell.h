#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/Layout/CGroupLayoutCell.h"

#include <memory>

namespace Pellam::GUI
{
    class IObject;

    // What the layout cells of native widgets and light widgets share: a group whose children are placed inside the
    // object. Arranging the cell moves, resizes, shows and hides the object. The cell takes the object's own size as
    // its explicit size until one is given, and follows size changes that come from the object while layout is
    // enabled: with resize enabled such a change becomes the cell's fixed size. Resizes the cell makes itself never
    // feed back. The object is borrowed and must outlive the cell. Interface thread.
    class CObjectLayoutCell : public Layout::CGroupLayoutCell
    {
    public:
        ~CObjectLayoutCell() override;

        void UpdateSize() override;
        void UpdateVisibility() override;
        void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override;
        void SetLayoutEnabled(bool enable, bool apply) override;
        // From now on the object's own size changes no longer set the explicit size.
        void SetExplicitSize(const Core::C2DSize& size) override;

        // The object's own shown flag: the object is shown only while this and the cell's visibility both hold.
        virtual void SetShown(bool shown);
        virtual bool IsShown() const { return m_Shown; }

        // Set from a skin's "enable_resize".
        void SetResizeEnabled(bool enabled) { m_ResizeEnabled = enabled; }
        bool IsResizeEnabled() const { return m_ResizeEnabled; }

    protected:
        // objectSize: the object's current size, in device units.
        CObjectLayoutCell(IObject& object, const Core::C2DSize& objectSize, int horizontalMargin, int verticalMargin,
                          int spacing, Layout::ELayoutType type);

        // The object's size in device units, and setting it.
        virtual Core::C2DSize GetObjectSize() const = 0;
        virtual void SetObjectSize(const Core::C2DSize& size) = 0;
        // After the group has measured the cell afresh.
        virtual void OnMeasured() {}

        // A size of device units in the cell's units; (0, 0) for a scale that is not positive.
        Core::C2DSize ToCellUnits(const Core::C2DSize& size) const;

    private:
        void OnObjectSizeChanged();

        bool m_ResizeEnabled = false;
        std::unique_ptr<Core::TCommand<CObjectLayoutCell>> m_SizeListener;
        IObject& m_Object;
        bool m_ExplicitSizeSet = false;
        bool m_Shown;
        bool m_InOwnResize = false;
    };
} // namespace Pellam::GUI
