#include "Pellam/AppEngineAngelScript/CASCollectionProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/AppEngineAngelScript/CASProxySet.h"
#include "Pellam/DataModel/IConstCollection.h"

#include <string>

namespace Pellam::AppEngineAngelScript
{
    CASCollectionProxy::CASCollectionProxy(CASProxySet* set, DataModel::IConstCollection* collection,
                                           int elementBlockCapacity, Core::ICommand* beginChange,
                                           Core::ICommand* endChange)
        : CASProxyBase(set, 14), m_pCollection(collection), m_ElementBlockCapacity(elementBlockCapacity),
          m_pBeginChange(beginChange), m_pEndChange(endChange),
          m_CountChangingListener(this, &CASCollectionProxy::OnCountChanging),
          m_ChangedListener(this, &CASCollectionProxy::OnChanged)
    {
        if (m_pCollection != nullptr)
        {
            m_pCollection->GetCountChangingEvent().AddListener(m_CountChangingListener);
            m_pCollection->GetChangedEvent().AddListener(m_ChangedListener);
        }
    }

    CASCollectionProxy::~CASCollectionProxy()
    {
        if (m_pCollection != nullptr)
            Disconnect();
        Resize(0);
    }

    void CASCollectionProxy::Detach()
    {
        if (m_pCollection == nullptr)
            return;
        m_pCollection->GetCountChangingEvent().RemoveListener(m_CountChangingListener);
        m_pCollection->GetChangedEvent().RemoveListener(m_ChangedListener);
        m_pCollection = nullptr;
    }

    void CASCollectionProxy::Disconnect()
    {
        Detach();
        Resize(0);
    }

    void CASCollectionProxy::Resize(int count)
    {
        if (count < 0)
            count = 0;
        const auto size = static_cast<std::size_t>(count);
        if (size < m_Elements.size())
        {
            // Out of the table first: releasing a set may run code that reaches this collection again.
            std::vector<CASProxySet*> dropped(m_Elements.begin() + static_cast<std::ptrdiff_t>(size), m_Elements.end());
            m_Elements.resize(size);
            for (CASProxySet* element : dropped)
            {
                element->DisconnectAll();
                element->Release();
            }
            return;
        }
        m_Elements.reserve(size);
        while (m_Elements.size() < size)
            m_Elements.push_back(new CASProxySet(m_ElementBlockCapacity));
    }

    CASProxySet* CASCollectionProxy::GetElementSet(int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_Elements.size())
            return nullptr;
        return m_Elements[static_cast<std::size_t>(index)];
    }

    void CASCollectionProxy::OnCountChanging(int count)
    {
        if (m_pBeginChange != nullptr)
            m_pBeginChange->Execute();
        if (count < GetElementCount())
            Resize(count);
    }

    void CASCollectionProxy::OnChanged()
    {
        if (m_pEndChange != nullptr)
            m_pEndChange->Execute();
    }

    CASProxyBase* CASCollectionProxy::ScriptIndex(CASCollectionProxy* self, AngelScript::asUINT index)
    {
        if (index >= self->m_Elements.size())
        {
            RaiseASProxyException("Index out of bounds");
            return nullptr;
        }
        const CASProxySet* element = self->m_Elements[index];
        if (!element->IsInitialized() || element->GetRootProxy() == nullptr)
        {
            RaiseASProxyException("Uninitialized element at Index");
            return nullptr;
        }
        return element->GetRootProxy();
    }

    bool CASCollectionProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace,
                                      const char* elementDeclaration)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        if (elementDeclaration == nullptr || elementDeclaration[0] == '\0')
            return true;
        CASDefaultNamespaceScope scope(engine, nameSpace);
        const std::string writable = std::string(elementDeclaration) + "& opIndex(uint)";
        const std::string readOnly = std::string("const ") + elementDeclaration + "& opIndex(uint)const";
        engine->RegisterObjectMethod(name, writable.c_str(), asFUNCTION(ScriptIndex),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, readOnly.c_str(), asFUNCTION(ScriptIndex),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
