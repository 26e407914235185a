#pragma once

#include <cstddef>

namespace Pellam::Serialization
{
    // The XML parser checks every attribute of an element against all earlier ones, so an element of n attributes
    // costs n * n / 2 comparisons: 40,000 of them take seconds. Documents are refused before they are parsed when
    // one element has more attributes than this bound: 10,000 unless set (the widest element the framework writes
    // has 69); 0 or less for none. For the whole process.
    void SetMaxXmlAttributesPerElement(int count);
    int GetMaxXmlAttributesPerElement();

    // True when no start tag of the text has more attributes than the bound. An attribute needs a '=' outside the
    // quoted values, so counting those never finds fewer than the parser would read; comments, CDATA sections,
    // declarations and processing instructions are skipped.
    bool AreXmlAttributesWithinBound(const char* text, std::size_t size);
} // namespace Pellam::Serialization
