#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // A compiled formula whose parameters are set by name without rebuilding it: numeric parameters, function
    // parameters (functions of one variable) and binary-function parameters. I is the interface of the result
    // (IConstant, IFunction or IBinaryFunction). Not thread-safe: parameters must not change while another thread
    // evaluates the tree.
    template <class I> class TIParametrizedFunction
    {
    public:
        // The compiled tree, null until it is set; it stays this object's.
        virtual const I* GetFunction() const = 0;
        // Sets every numeric parameter of that name; false for a null or unknown name.
        virtual bool SetConstant(const char* name, double value) = 0;
        // Puts a clone of function in place of every function parameter of that name; function stays the
        // caller's. False for a null or unknown name.
        virtual bool SetFunction(const char* name, const IFunction& function) = 0;
        virtual bool SetBinaryFunction(const char* name, const IBinaryFunction& function) = 0;
        // New iterators over the parameter names, each name once; the caller deletes them. They read the live
        // names and must not outlive this object.
        virtual Containers::IConstValueIterator<const char*>* CreateConstantsIterator() const = 0;
        virtual Containers::IConstValueIterator<const char*>* CreateFunctionsIterator() const = 0;
        virtual Containers::IConstValueIterator<const char*>* CreateBinaryFunctionsIterator() const = 0;
        virtual ~TIParametrizedFunction() = default;
    };
} // namespace Pellam::Math
