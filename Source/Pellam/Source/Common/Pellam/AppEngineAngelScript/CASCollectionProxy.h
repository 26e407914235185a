#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"

#include <vector>

namespace Pellam::Core
{
    class ICommand;
}

namespace Pellam::DataModel
{
    class IConstCollection;
}

namespace Pellam::AppEngineAngelScript
{
    // A collection (a generated script type per collection, indexed by element). Each element is a proxy set of
    // its own, filled by the application script engine; the table holds one reference to each. Before the
    // collection changes its items the elements that go are dropped (their proxies report dead objects from then
    // on); the engine is told of every change begun and ended, and refreshes the elements at the end.
    class CASCollectionProxy : public CASProxyBase
    {
    public:
        // The commands belong to the engine: beginChange runs before the collection changes, endChange after.
        CASCollectionProxy(CASProxySet* set, DataModel::IConstCollection* collection, int elementBlockCapacity,
                           Core::ICommand* beginChange, Core::ICommand* endChange);
        ~CASCollectionProxy() override;

        void Disconnect() override;

        // Exactly count elements: those from count on are disconnected and released, new ones are empty sets
        // not marked initialized.
        void Resize(int count);
        int GetElementCount() const { return static_cast<int>(m_Elements.size()); }
        // Null outside 0 .. count - 1.
        CASProxySet* GetElementSet(int index) const;
        // Null once disconnected.
        DataModel::IConstCollection* GetCollection() const { return m_pCollection; }

        static const char* GetScriptTypeName() { return "Collection"; }
        // elementDeclaration: the script type of the elements; without one no index operator is registered.
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace,
                             const char* elementDeclaration);

    private:
        void OnCountChanging(int count);
        void OnChanged();
        void Detach();

        static CASProxyBase* ScriptIndex(CASCollectionProxy* self, AngelScript::asUINT index);

        DataModel::IConstCollection* m_pCollection;
        int m_ElementBlockCapacity;
        std::vector<CASProxySet*> m_Elements;
        Core::ICommand* m_pBeginChange;
        Core::ICommand* m_pEndChange;
        Core::TArgCommand<CASCollectionProxy, int> m_CountChangingListener;
        Core::TCommand<CASCollectionProxy> m_ChangedListener;
    };
} // namespace Pellam::AppEngineAngelScript
