#pragma once

#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/Runtime.h"

// The toolkit's system classes, made while the program runs. Each class name carries a suffix made from the load
// address of the module (bundle or program) holding this code, so that several bundles built from the same sources
// live in one process without ever finding each other's classes. A class once registered lives until the module
// unloads, when the module's class registry disposes of it (CRuntimeClassRegistry).
//
// Threads: lookups and instances on any thread; a class is built (GetFixedClass, GetDerivedClass) under the
// registry's lock, so two threads asking for the same new class get one class. Everything accepts null and nil and
// answers nil, null or false.
namespace Pellam::GUI::OSXGUIUtils
{
    using Class = Platform::ObjC::Class;
    using SEL = Platform::ObjC::SEL;
    using id = Platform::ObjC::id;
    using BOOL = Platform::ObjC::BOOL;
    using NSPoint = Platform::AppKit::NSPoint;
    using NSRect = Platform::AppKit::NSRect;

    // "_%p" of this module's load address, made on first use.
    const char* GetUniqueClassSuffix();
    // A new[] text of baseName and the suffix, freed by the caller; null for null.
    char* MakeUniqueClassName(const char* baseName);

    // A new class pair under the class named superclassName (NSObject for null); nil for a null class name, a
    // superclass name the runtime does not know, or a name already taken. Not usable until registered.
    Class AllocateClass(const char* className, const char* superclassName);
    // Registers the class through the module's registry. For a name the registry holds already, the pair given
    // is disposed of and the first class keeps serving: look it up again with FindClass. False for nil.
    bool RegisterClass(Class cls);
    // The runtime's class of that name, else the registry's.
    Class FindClass(const char* className);
    bool ClassExists(const char* className);
    // For a class pair that was never registered (a build that failed); a registered class goes with the module.
    void DisposeClass(Class cls);
    const char* GetClassName(Class cls);
    // A new instance (class_createInstance, no init) of the registered class of that name.
    id CreateInstance(const char* className);
    // object_setClass: the previous class, nil when refused.
    Class SetClass(id object, Class cls);
    // The object when it is a kind of cls; nil otherwise and for nil or Nil.
    id NSObjectCast(id object, Class cls);
    // False when the runtime does not know the protocol.
    bool AddProtocol(Class cls, const char* protocolName);
    // A pointer-sized instance variable, as every link from a system object to its framework object is.
    bool AddPointerIvar(Class cls, const char* name, const char* types);

    // The method-adding operations, one per signature; the encoding is given beside each.
    bool AddVoidObjectMethod(Class cls, SEL selector, void (*implementation)(id, SEL, id));         // "v@:@"
    bool AddVoidMethod(Class cls, SEL selector, void (*implementation)(id, SEL));                   // "v@:"
    bool AddBoolMethod(Class cls, SEL selector, BOOL (*implementation)(id, SEL));                   // "c@:"
    bool AddBoolObjectMethod(Class cls, SEL selector, BOOL (*implementation)(id, SEL, id));         // "c@:@"
    bool AddVoidBoolMethod(Class cls, SEL selector, void (*implementation)(id, SEL, BOOL));         // "v@:c"
    bool AddVoidCppBoolMethod(Class cls, SEL selector, void (*implementation)(id, SEL, bool));      // "v@:B"
    bool AddUIntObjectMethod(Class cls, SEL selector, unsigned int (*implementation)(id, SEL, id)); // "I@:@"
    bool AddObjectPointMethod(Class cls, SEL selector, id (*implementation)(id, SEL, NSPoint)); // "@@:{_NSPoint=ff}"
    bool AddVoidRectMethod(Class cls, SEL selector, void (*implementation)(id, SEL, NSRect));   // "v@:{_NSRect=...}"

    // Adds the methods, instance variables and protocols to a new class.
    using BuildClassFunction = void (*)(Class cls);

    // The class baseName + suffix under NSObject: found, or built with build and registered. Looked up at every
    // call; nil when it cannot be made.
    Class GetFixedClass(const char* baseName, BuildClassFunction build);
    // The class baseName + suffix + "_" + the superclass's name under superclass: one per pair and module.
    Class GetDerivedClass(const char* baseName, Class superclass, BuildClassFunction build);
} // namespace Pellam::GUI::OSXGUIUtils
