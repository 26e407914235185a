// COLLECTION and FOREACH in the interface pass: the model factory starts the element (and the parser's recording
// of its content); at its end the content becomes an item factory that builds the widgets of every item where the
// element stands.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/CTemplateParser.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/GUI/CustomWidgets/CCustomWidgetConnect.h"
#include "Pellam/SkinUI/CSkinUICollectionItem.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"

#include <memory>

namespace Pellam::AppEngine
{
    void CSkinUIElementsHandler::RegisterCollectionHandlers()
    {
        RegisterStart("COLLECTION", &CSkinUIElementsHandler::OnCollectionStart);
        RegisterEnd("COLLECTION", &CSkinUIElementsHandler::OnCollectionEnd);
        RegisterStart("FOREACH", &CSkinUIElementsHandler::OnForEachStart);
        RegisterEnd("FOREACH", &CSkinUIElementsHandler::OnForEachEnd);
    }

    bool CSkinUIElementsHandler::OnCollectionStart(const Attributes& attributes)
    {
        return m_ModelFactory.StartCollection(attributes);
    }

    bool CSkinUIElementsHandler::OnForEachStart(const Attributes& attributes)
    {
        return m_ModelFactory.StartForEach(attributes);
    }

    ISkinCollectionItemFactory* CSkinUIElementsHandler::EndCollectionRecording()
    {
        if (m_Parser == nullptr)
            return nullptr;
        IParsedTemplate* content = m_Parser->EndContentRecording(nullptr);
        if (content == nullptr)
            return nullptr;
        // An element without content has no items to build.
        if (const auto* root = dynamic_cast<const CTemplateNode*>(content); root != nullptr && root->GetChildCount() == 0)
        {
            delete content;
            return nullptr;
        }
        const std::unique_ptr<CSkinParser::CPublicState> state(m_Parser->CreatePublicState(1));
        if (state == nullptr)
        {
            delete content;
            return nullptr;
        }
        auto* factory = new CSkinUICollectionItemFactory(m_SkinUI, content, m_Resources, GetState(), *state);
        // The items know the custom widget elements this handler knows.
        std::vector<CSkinUICollectionItemFactory::CCustomWidget> widgets;
        widgets.reserve(m_CustomWidgets.size());
        for (const auto& entry : m_CustomWidgets)
            widgets.push_back({entry->GetElementName(), entry->GetFactory()});
        factory->SetCustomWidgets(std::move(widgets));
        return factory;
    }

    // The element always ends its pending collection, also without content (the collection then has no items to
    // build) and also when its start failed (the factory is then deleted).
    bool CSkinUIElementsHandler::OnCollectionEnd()
    {
        return m_ModelFactory.SetPendingCollectionItemFactory(EndCollectionRecording());
    }

    bool CSkinUIElementsHandler::OnForEachEnd()
    {
        return m_ModelFactory.SetPendingForEachItemFactory(EndCollectionRecording());
    }
} // namespace Pellam::AppEngine
