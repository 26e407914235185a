#include "Pellam/Math/TParametrizedFunction.h"

#include "Pellam/Containers/TStdIterator.h"
#include "Pellam/Math/CBinaryFunctionProxy.h"
#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CFunctionProxy.h"

#include <boost/unordered/unordered_map.hpp>

namespace Pellam::Math
{
    namespace
    {
        template <class Map, class T> void List(Map& map, const char* name, T* object)
        {
            if (name == nullptr)
                return;
            map[Core::CCharString(name)].push_back(object);
        }

        // The objects listed under name, or null.
        template <class Map> const typename Map::mapped_type* Find(const Map& map, const char* name)
        {
            if (name == nullptr)
                return nullptr;
            const auto found = map.find(Core::CCharString(name));
            return found != map.end() ? &found->second : nullptr;
        }

        // The first proxy owns the one clone, the others borrow it; each deletes a previous function it owned.
        template <class Map, class F> bool SetProxies(const Map& map, const char* name, const F& function)
        {
            const auto* proxies = Find(map, name);
            if (proxies == nullptr)
                return false;
            const F* clone = nullptr;
            for (auto* proxy : *proxies)
            {
                if (proxy == nullptr)
                    continue;
                if (clone == nullptr)
                {
                    clone = function.Clone();
                    proxy->SetFunction(clone, true);
                }
                else
                    proxy->SetFunction(clone, false);
            }
            return clone != nullptr;
        }
    } // namespace

    template <class I>
    TParametrizedFunction<I>::TParametrizedFunction()
        : m_Constants(std::make_unique<CConstantsMap>()), m_Functions(std::make_unique<CFunctionsMap>()),
          m_BinaryFunctions(std::make_unique<CBinaryFunctionsMap>()), m_Root(nullptr)
    {}

    template <class I> TParametrizedFunction<I>::~TParametrizedFunction()
    {
        delete m_Root;
    }

    template <class I> bool TParametrizedFunction<I>::SetConstant(const char* name, double value)
    {
        const auto* parameters = Find(*m_Constants, name);
        if (parameters == nullptr)
            return false;
        bool set = false;
        for (CNumericParameter* parameter : *parameters)
        {
            if (parameter == nullptr)
                continue;
            parameter->SetValue(value);
            set = true;
        }
        return set;
    }

    template <class I> bool TParametrizedFunction<I>::SetFunction(const char* name, const IFunction& function)
    {
        return SetProxies(*m_Functions, name, function);
    }

    template <class I>
    bool TParametrizedFunction<I>::SetBinaryFunction(const char* name, const IBinaryFunction& function)
    {
        return SetProxies(*m_BinaryFunctions, name, function);
    }

    template <class I>
    Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateConstantsIterator() const
    {
        return new Containers::TStdConstValueIterator<CConstantsMap>(*m_Constants);
    }

    template <class I>
    Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateFunctionsIterator() const
    {
        return new Containers::TStdConstValueIterator<CFunctionsMap>(*m_Functions);
    }

    template <class I>
    Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::CreateBinaryFunctionsIterator() const
    {
        return new Containers::TStdConstValueIterator<CBinaryFunctionsMap>(*m_BinaryFunctions);
    }

    template <class I> void TParametrizedFunction<I>::SetRootFunction(I* root)
    {
        if (root == m_Root)
            return;
        if (m_Root != nullptr)
        {
            // The listed objects belong to the old tree: setting them later would write into deleted objects.
            m_Constants->clear();
            m_Functions->clear();
            m_BinaryFunctions->clear();
            delete m_Root;
        }
        m_Root = root;
    }

    template <class I> void TParametrizedFunction<I>::AddConstant(const char* name, CNumericParameter* parameter)
    {
        List(*m_Constants, name, parameter);
    }

    template <class I> void TParametrizedFunction<I>::AddFunction(const char* name, CFunctionProxy* proxy)
    {
        List(*m_Functions, name, proxy);
    }

    template <class I> void TParametrizedFunction<I>::AddBinaryFunction(const char* name, CBinaryFunctionProxy* proxy)
    {
        List(*m_BinaryFunctions, name, proxy);
    }

    template class TParametrizedFunction<IConstant>;
    template class TParametrizedFunction<IFunction>;
    template class TParametrizedFunction<IBinaryFunction>;
} // namespace Pellam::Math
