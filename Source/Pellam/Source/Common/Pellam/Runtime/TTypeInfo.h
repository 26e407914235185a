#pragma once

#include "Pellam/Runtime/IRTTypeInfo.h"

namespace Pellam::Runtime
{
    // The type record of T. The unit that defines T gives the two statics their values with
    // PELLAM_DEFINE_TYPE_INFO; every header that declares T declares them with PELLAM_DECLARE_TYPE_INFO, so no
    // unit ever instantiates the record without its values.
    template <class T> class TTypeInfo : public virtual IRTTypeInfo
    {
    public:
        static const char* const s_Name;
        // Null until the defining unit assigns it.
        static const char* s_TypeID;

        static TTypeInfo& GetInstance()
        {
            static TTypeInfo instance;
            return instance;
        }

        const char* GetName() const override { return s_Name; }
        const char* GetTypeID() const override { return s_TypeID; }
    };

    // Declared with the named-objects factories; only its type record lives here.
    class INamedObjectsFactory;
    class IDynamicObject;
} // namespace Pellam::Runtime

// Both macros are used at global namespace scope, T fully qualified where it lives in a namespace.
#define PELLAM_DECLARE_TYPE_INFO(T)                                                                                    \
    template <> const char* const ::Pellam::Runtime::TTypeInfo<T>::s_Name;                                             \
    template <> const char* ::Pellam::Runtime::TTypeInfo<T>::s_TypeID

// Both texts must be constant expressions (literals): the statics are then constant-initialised, so a factory
// registered from any other unit's static initialiser reads the identifier whatever order the units are linked
// and initialised in.
#define PELLAM_DEFINE_TYPE_INFO(T, name, typeID)                                                                       \
    template <> const char* const ::Pellam::Runtime::TTypeInfo<T>::s_Name = name;                                      \
    template <> const char* ::Pellam::Runtime::TTypeInfo<T>::s_TypeID = typeID

PELLAM_DECLARE_TYPE_INFO(::Pellam::Runtime::IDynamicObject);
PELLAM_DECLARE_TYPE_INFO(::Pellam::Runtime::INamedObjectsFactory);
PELLAM_DECLARE_TYPE_INFO(float);
PELLAM_DECLARE_TYPE_INFO(double);
PELLAM_DECLARE_TYPE_INFO(int);
PELLAM_DECLARE_TYPE_INFO(unsigned int);
PELLAM_DECLARE_TYPE_INFO(char);
PELLAM_DECLARE_TYPE_INFO(unsigned char);
PELLAM_DECLARE_TYPE_INFO(long);
PELLAM_DECLARE_TYPE_INFO(unsigned long);
PELLAM_DECLARE_TYPE_INFO(bool);
PELLAM_DECLARE_TYPE_INFO(float*);
PELLAM_DECLARE_TYPE_INFO(double*);
PELLAM_DECLARE_TYPE_INFO(int*);
PELLAM_DECLARE_TYPE_INFO(unsigned int*);
PELLAM_DECLARE_TYPE_INFO(unsigned char*);
PELLAM_DECLARE_TYPE_INFO(char*);
PELLAM_DECLARE_TYPE_INFO(long*);
PELLAM_DECLARE_TYPE_INFO(unsigned long*);
PELLAM_DECLARE_TYPE_INFO(bool*);
