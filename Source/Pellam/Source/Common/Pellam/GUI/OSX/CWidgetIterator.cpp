#include "Pellam/GUI/OSX/CWidgetIterator.h"

#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/OSX/CWidgetAdapter.h"
#include "Pellam/GUI/OSX/CWidgetBase.h"
#include "Platform/AppKit/NSView.h"

namespace Pellam::GUI
{
    namespace AppKit = Platform::AppKit;

    CWidgetIterator::CWidgetIterator(IWidget* widget, bool adoptForeignViews)
        : m_Widget(widget), m_AdoptForeignViews(adoptForeignViews)
    {}

    void CWidgetIterator::MoveToEnd()
    {
        m_Index = -1;
        m_Item = nullptr;
    }

    void CWidgetIterator::MoveToFirst()
    {
        Seek(0, 1);
    }

    void CWidgetIterator::MoveToNext()
    {
        if (m_Item != nullptr)
            Seek(m_Index + 1, 1);
    }

    void CWidgetIterator::MoveToLast()
    {
        Seek(-2, -1);
    }

    void CWidgetIterator::MoveToPrevious()
    {
        if (m_Item != nullptr)
            Seek(m_Index - 1, -1);
    }

    void CWidgetIterator::Seek(long index, long step)
    {
        MoveToEnd();
        const auto* view =
            m_Widget != nullptr ? AppKit::NSObjectCast<AppKit::NSView>(m_Widget->GetNativeHandle()) : nullptr;
        if (view == nullptr)
            return;
        AppKit::NSArray* subviews = view->subviews();
        const auto count = static_cast<long>(subviews->count());
        // MoveToLast starts from the last subview, whatever their number.
        if (index == -2)
            index = count - 1;
        for (; index >= 0 && index < count; index += step)
        {
            Platform::ObjC::id subview = subviews->objectAtIndex(static_cast<std::size_t>(index));
            IWidget* item = m_AdoptForeignViews ? AdoptNativeView(subview) : CWidgetBase::FromNativeHandle(subview);
            if (item != nullptr || m_AdoptForeignViews)
            {
                m_Index = index;
                m_Item = item;
                return;
            }
        }
    }
} // namespace Pellam::GUI
