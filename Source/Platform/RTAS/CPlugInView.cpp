/*
 * Keeps the custom view under sole ownership until destruction; each size update replaces the
 * stored rectangle and counts up, even when nothing changed.
 */
#include "Platform/RTAS/CPlugInView.h"

#include <utility>

namespace Pellam::Platform::RTAS
{
    CCustomView::~CCustomView() = default;

    void CCustomView::Draw(const SRect&) {}

    CPlugInView::CPlugInView(std::unique_ptr<CCustomView> view) : m_View(std::move(view)) {}

    CPlugInView::~CPlugInView() = default;

    void CPlugInView::UpdateViewSize(const SRect& rect)
    {
        m_Size = rect;
        ++m_Updates;
    }
} // namespace Pellam::Platform::RTAS
