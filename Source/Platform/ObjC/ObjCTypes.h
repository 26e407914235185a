#pragma once

#include "Platform/PlatformAPI.h"

#include <cstddef>

namespace Pellam::Platform::AppKit
{
    class NSObject;
}

// The handles of the object runtime. Every object is an AppKit::NSObject (or of a class derived from it): the root
// carries the object's class and its reference count. Classes, selectors, methods, instance variables and
// protocols are records of the runtime, never objects themselves.
namespace Pellam::Platform::ObjC
{
    struct objc_class;
    struct objc_selector;
    struct objc_method;
    struct objc_ivar;
    struct objc_protocol;

    using Class = objc_class*;
    // Selectors are interned: two selectors of one name are the same pointer.
    using SEL = const objc_selector*;
    using id = AppKit::NSObject*;
    using Method = const objc_method*;
    using Ivar = const objc_ivar*;
    using Protocol = const objc_protocol;
    // A method's code, kept untyped: Send casts it back to the type the method's encoding names.
    using IMP = void (*)();

    // The one-byte boolean of the platform's messages ("c"); C++ bool is a type of its own ("B").
    using BOOL = signed char;
    inline constexpr BOOL YES = 1;
    inline constexpr BOOL NO = 0;
    inline constexpr std::nullptr_t nil = nullptr;
    inline constexpr std::nullptr_t Nil = nullptr;

    namespace Detail
    {
        // The runtime's own access to the root's fields.
        struct CInstanceAccess;
    } // namespace Detail
} // namespace Pellam::Platform::ObjC
