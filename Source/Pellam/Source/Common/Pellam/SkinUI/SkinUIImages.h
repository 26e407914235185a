#pragma once

#include "Pellam/Graphics/IBitmap.h"

#include <memory>
#include <vector>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}
namespace Pellam::DataModel::GUIWidgets
{
    class CPushableImageWidgetGraphics;
}

namespace Pellam::AppEngine
{
    class CSkinUIElementsHandler;

    // What the image loader of the skin elements finds: one share of the picture and one of its mouse mask (either
    // may be none), and whether the picture has transparent pixels.
    struct CSkinImage
    {
        std::unique_ptr<Graphics::ISharedBitmap> m_Image;
        std::unique_ptr<Graphics::ISharedBitmap> m_MouseMask;
        bool m_Transparent = false;
    };

    // The picture named by the attribute-name parts (the attribute of all parts joined, else a file derived from
    // a shorter name that exists), combined with its mask file where the format has no alpha of its own, at the
    // element's pixel scale times "image_scaling", with its mouse mask (a "_mouse" "_mask" file, else the picture's
    // own alpha). Files outside the skin's allowed folders count as missing; a scale outside (0, 16] loads nothing.
    // Reports nothing.
    CSkinImage ReadSkinImage(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                             const std::vector<const char*>& names);

    // The five pictures of a pushable widget's states (normal, disabled, hover, focus, pushed; each found with the
    // names list "image" plus the state's suffix, so a missing variant falls back to "image"), each with its mouse
    // mask; the graphics then take the largest of their sizes. True.
    bool ReadStateImages(CSkinUIElementsHandler& handler, DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics,
                         const Containers::IConstNamedAttributes& attributes);
} // namespace Pellam::AppEngine
