#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFStream.h"

namespace Pellam::Platform::CoreFoundation
{
    // A string, number, boolean, data, array or dictionary (text keys), nested.
    using CFPropertyListRef = CFTypeRef;

    enum CFPropertyListFormat : int
    {
        kCFPropertyListXMLFormat_v1_0 = 100,
        kCFPropertyListBinaryFormat_v1_0 = 200,
    };

    enum CFPropertyListMutabilityOptions : unsigned
    {
        kCFPropertyListImmutable = 0,
        kCFPropertyListMutableContainers = 1,
        kCFPropertyListMutableContainersAndLeaves = 2,
    };

    // Parses an XML or a binary ("bplist00") property list; *format (when given) tells which. Null for anything
    // malformed: truncated, out of range, cyclic, nested deeper than 256 levels, dictionaries with keys other than
    // texts, texts that are not valid Unicode, and for a list of more objects than the bound below, each object
    // counted for every place that holds it (a binary list refers to objects and may repeat them).
    PELLAM_PLATFORM_API CFPropertyListRef CFPropertyListCreateWithData(CFDataRef data, unsigned options,
                                                                       CFPropertyListFormat* format);
    // The list in that format; null when it holds something a property list cannot, or XML cannot: texts with
    // control characters other than tab, line feed and carriage return (written as a character reference), or
    // U+FFFE and U+FFFF; and in XML, which repeats what the list holds in several places, a list above the bound.
    // The binary format writes an object that several containers hold once.
    PELLAM_PLATFORM_API CFDataRef CFPropertyListCreateData(CFPropertyListRef list, CFPropertyListFormat format);
    PELLAM_PLATFORM_API bool CFPropertyListIsValid(CFPropertyListRef list, CFPropertyListFormat format);

    // The bound on the objects of a list read or written in XML, counted as above: 1,000,000 unless set; 0 or less
    // for none. For the whole process.
    PELLAM_PLATFORM_API void CFPropertyListSetMaxObjects(CFIndex count);
    PELLAM_PLATFORM_API CFIndex CFPropertyListGetMaxObjects();

    // Reads length bytes of the stream (0: to its end) and parses them.
    PELLAM_PLATFORM_API CFPropertyListRef CFPropertyListCreateFromStream(CFReadStreamRef stream, CFIndex length,
                                                                         unsigned options,
                                                                         CFPropertyListFormat* format);
    // Writes the list to the stream; the bytes written, 0 on failure.
    PELLAM_PLATFORM_API CFIndex CFPropertyListWriteToStream(CFPropertyListRef list, CFWriteStreamRef stream,
                                                            CFPropertyListFormat format);
} // namespace Pellam::Platform::CoreFoundation
