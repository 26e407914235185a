#pragma once

// How a function class declares its type record and registers its factory.
//
// Every serializable function, binary function and constant class has a type name, a class GUID (what its
// GetTypeName returns, stored as "type") and a factory registered while the bundle loads under its class GUID
// and its interface's identifier. A class C of interface I (IFunction, IBinaryFunction or IConstant) needs
// three lines:
//
//   In its header, after the class, at global scope (every unit that names C sees its records declared):
//       PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CFunctionProxy, ::Pellam::Math::IFunction);
//
//   Inside the class:
//       const char* GetTypeName() const override { return GetClassTypeID<CFunctionProxy>(); }
//
//   In its unit, at global scope, in the order the classes are to be registered:
//       PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CFunctionProxy, ::Pellam::Math::IFunction, "CFunctionProxy",
//                                    "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}");
//
// C must be default-constructible (its factory default) and the type name and GUID literals, copied exactly.
// A class template instance is named by its full type, for example
// ::Pellam::Math::TFunction<&::Pellam::Math::FunctionsLibrary::Identity> (see TFunction.h and TFunction.cpp for
// the worked example); a type whose name holds a comma needs an alias first.
//
// Reading and writing sub-function members, and the incremental rule, are in FunctionMembers.h.

#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Math
{
    // The class GUID of C, assigned by PELLAM_DEFINE_FUNCTION_CLASS; what C's GetTypeName returns.
    template <class C> const char* GetClassTypeID()
    {
        return Runtime::TTypeInfo<C>::s_TypeID;
    }

    // The registration of C's factory under I's identifier. s_Registered keeps RegisterObjectFactory's result
    // (false when the pair was taken before).
    template <class C, class I> class TFunctionClassRegistration
    {
    public:
        static bool s_Registered;

        static bool Register()
        {
            return Runtime::RegisterObjectFactory(Runtime::TTypeInfo<C>::GetInstance().GetTypeID(),
                                                  Runtime::TTypeInfo<I>::GetInstance().GetTypeID(),
                                                  &Runtime::TObjectFactory<C, I>::GetInstance());
        }
    };
} // namespace Pellam::Math

#define PELLAM_DECLARE_FUNCTION_CLASS(C, I)                                                                            \
    PELLAM_DECLARE_TYPE_INFO(C);                                                                                       \
    template <> bool ::Pellam::Math::TFunctionClassRegistration<C, I>::s_Registered

// The registration flag is an explicit specialisation, not an instantiation, so its initialisation is ordered:
// the classes of one unit register in the order of their definitions. The type-ID literal is constant-initialised
// before any of that runs.
#define PELLAM_DEFINE_FUNCTION_CLASS(C, I, name, typeID)                                                               \
    PELLAM_DEFINE_TYPE_INFO(C, name, typeID);                                                                          \
    template <>                                                                                                        \
    bool ::Pellam::Math::TFunctionClassRegistration<C, I>::s_Registered =                                              \
        ::Pellam::Math::TFunctionClassRegistration<C, I>::Register()
