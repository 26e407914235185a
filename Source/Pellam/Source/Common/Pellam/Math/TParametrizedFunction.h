#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Math/TIParametrizedFunction.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>
#include <vector>

namespace Pellam::Math
{
    class CBinaryFunctionProxy;
    class CConstant;
    class CConstantBinaryFunction;
    class CConstantFunction;
    class CFunctionProxy;

    // The object that stands for a numeric parameter in a tree of result interface I.
    template <class I> struct TNumericParameter;

    template <> struct TNumericParameter<IConstant>
    {
        using Type = CConstant;
    };

    template <> struct TNumericParameter<IFunction>
    {
        using Type = CConstantFunction;
    };

    template <> struct TNumericParameter<IBinaryFunction>
    {
        using Type = CConstantBinaryFunction;
    };

    // The compiled tree, which it owns, and for each parameter name the objects of the tree that stand for it, in
    // the order they were listed. The builder lists the objects while it compiles, then hands over the tree.
    template <class I> class TParametrizedFunction : public virtual TIParametrizedFunction<I>
    {
    public:
        using CNumericParameter = typename TNumericParameter<I>::Type;

        TParametrizedFunction();
        TParametrizedFunction(const TParametrizedFunction&) = delete;
        TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

        const I* GetFunction() const override { return m_Root; }
        // No notification: the tree is evaluated with the new value from then on.
        bool SetConstant(const char* name, double value) override;
        // One clone serves every occurrence of the name: the first proxy owns it, the others borrow it.
        bool SetFunction(const char* name, const IFunction& function) override;
        bool SetBinaryFunction(const char* name, const IBinaryFunction& function) override;
        Containers::IConstValueIterator<const char*>* CreateConstantsIterator() const override;
        Containers::IConstValueIterator<const char*>* CreateFunctionsIterator() const override;
        Containers::IConstValueIterator<const char*>* CreateBinaryFunctionsIterator() const override;
        ~TParametrizedFunction() override;
        // Takes ownership of root and deletes the previous root. Replacing a root also forgets the listed
        // parameters, which died with it.
        virtual void SetRootFunction(I* root);

        // List an object of the tree under a parameter name; the object stays the tree's. A null name lists
        // nothing.
        void AddConstant(const char* name, CNumericParameter* parameter);
        void AddFunction(const char* name, CFunctionProxy* proxy);
        void AddBinaryFunction(const char* name, CBinaryFunctionProxy* proxy);

    private:
        template <class T>
        using TMap = boost::unordered_map<Core::CCharString, std::vector<T*>, CoreUtilities::CCharStringHash,
                                          CoreUtilities::CCharStringEquals>;
        using CConstantsMap = TMap<CNumericParameter>;
        using CFunctionsMap = TMap<CFunctionProxy>;
        using CBinaryFunctionsMap = TMap<CBinaryFunctionProxy>;

        // Held by pointer to keep the map's implementation out of every user's headers.
        std::unique_ptr<CConstantsMap> m_Constants;
        std::unique_ptr<CFunctionsMap> m_Functions;
        std::unique_ptr<CBinaryFunctionsMap> m_BinaryFunctions;
        I* m_Root;
    };

    extern template class TParametrizedFunction<IConstant>;
    extern template class TParametrizedFunction<IFunction>;
    extern template class TParametrizedFunction<IBinaryFunction>;
} // namespace Pellam::Math
