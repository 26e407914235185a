/*
 * Builds the items of a skin collection and manages their slots. For each item, BuildItem replays
 * the recorded content through a fresh parser and model factory, which fill the item's private
 * model and are given the outer model as well. Grow makes empty slots, the create methods fill
 * them, DetachItem hands an item out, and Shrink cuts slots off the end. An item removes its
 * objects from the parent before its own model is disconnected and cleared.
 */
#include "Pellam/AppEngine/CSkinModelCollectionItem.h"

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/CTemplateParser.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CMemMessageLog.h"

#include <string>

namespace Pellam::AppEngine
{
    // Without a parent, the private model runs without timers, invoker and state context. It gets
    // no message log in either case.
    CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel* parent, const char* id)
        : m_parent(parent), m_model(parent != nullptr ? parent->GetTimerProvider() : nullptr,
                                    parent != nullptr ? parent->GetThreadInvoker() : nullptr,
                                    parent != nullptr ? parent->GetStateContext() : nullptr, nullptr),
          m_id(id != nullptr ? id : "")
    {}

    CSkinModelCollectionItem::~CSkinModelCollectionItem()
    {
        // The parent still lists the objects of m_model, so they have to be withdrawn there before
        // Clear lets go of them.
        Disconnect();
        m_model.Clear();
    }

    void CSkinModelCollectionItem::Disconnect()
    {
        // Comes before DisconnectAll because the model tells which objects the parent has to
        // forget.
        if (m_parent != nullptr)
            RemoveObjectsOfModel(*m_parent, m_model);
        m_model.DisconnectAll();
    }

    Runtime::IDynamicObject* CSkinModelCollectionItem::GetObject(const char* name)
    {
        // For the item "bands" and the name "gain" this gives "bands.gain". A null name gives
        // "bands.".
        const std::string id = std::string(m_id.GetCString()) + "." + (name != nullptr ? name : "");
        return m_model.GetObjects().GetObject(id.c_str());
    }

    CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel* model, IParsedTemplate* content,
                                                                     const Serialization::ISerialize& publicState)
        : m_model(model), m_content(content)
    {
        // Written out now, so that items created later do not depend on publicState still
        // existing.
        publicState.SerializeTo(m_snapshot);
    }

    CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory() = default;

    void CSkinModelCollectionItemFactory::Grow(int delta)
    {
        if (delta > 0)
            m_items.resize(m_items.size() + static_cast<std::size_t>(delta), nullptr);
    }

    void CSkinModelCollectionItemFactory::Shrink(int delta)
    {
        // With five slots, a delta of -2 leaves three. Widening to long long keeps the negation of
        // the smallest int from overflowing. A delta larger than the count is ignored, and slots
        // cut off are not deleted, so their items have to be detached first.
        if (delta < 0 && static_cast<std::size_t>(-static_cast<long long>(delta)) <= m_items.size())
            m_items.resize(m_items.size() - static_cast<std::size_t>(-static_cast<long long>(delta)));
    }

    DataModel::ICollectionItem* CSkinModelCollectionItemFactory::GetItem(int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return nullptr;
        return m_items[static_cast<std::size_t>(index)];
    }

    DataModel::ICollectionItem* CSkinModelCollectionItemFactory::DetachItem(int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
            return nullptr;
        DataModel::ICollectionItem* item = m_items[static_cast<std::size_t>(index)];
        // The caller now holds the item. Emptying the slot keeps a later BuildItem at this index
        // from deleting it.
        m_items[static_cast<std::size_t>(index)] = nullptr;
        return item;
    }

    bool CSkinModelCollectionItemFactory::CreateItem(int index, const char* id,
                                                     const Containers::IConstNamedAttributes& variables)
    {
        return BuildItem(index, id, variables, false);
    }

    bool CSkinModelCollectionItemFactory::CreateTemplateItem(int index, const char* id,
                                                             const Containers::IConstNamedAttributes& variables)
    {
        return BuildItem(index, id, variables, true);
    }

    bool CSkinModelCollectionItemFactory::BuildItem(int index, const char* id,
                                                    const Containers::IConstNamedAttributes& variables, bool asTemplate)
    {
        auto* item = new CSkinModelCollectionItem(m_model, id);
        bool ok = true;
        {
            // The inner scope ends the factory, the parser and the log, in that order, before the
            // item they worked on is stored or deleted.
            CoreUtilities::CMemMessageLog log;
            CSkinParser parser(&log);
            {
                const std::unique_ptr<CSkinParser::CPublicState> state(parser.CreatePublicState(1));
                if (state != nullptr)
                    state->DeSerializeFrom(m_snapshot);
            }
            CSkinModelFactory factory(&log, &parser, &item->GetOwnModel(), m_model);
            ok = factory.BeginModel(Containers::CNamedAttributes(), asTemplate);
            if (m_content != nullptr)
            {
                const std::unique_ptr<IParsedTemplateInstance> instance(m_content->Instantiate(variables, &parser));
                if (instance != nullptr)
                    instance->Run();
            }
            // EndModel stands on the left so that it runs even when BeginModel has failed.
            ok = factory.EndModel() && ok;
            for (const auto& message : log.GetMessages())
                if (message.m_Type == 0)
                    ok = false;
        }
        if (index >= 0 && static_cast<std::size_t>(index) < m_items.size())
        {
            // A slot fresh from Grow holds null, for which delete does nothing.
            delete m_items[static_cast<std::size_t>(index)];
            m_items[static_cast<std::size_t>(index)] = item;
        }
        else
            delete item;
        return ok;
    }
} // namespace Pellam::AppEngine
