/*
 * Works out which attribute of an element carries an identifier and reads it, the read going
 * through the name choice so that both agree on the alias.
 */
#include "Pellam/SkinUI/SkinUIBindings.h"

#include "Pellam/Serialization/IConstNamedAttributes.h"

namespace Pellam::AppEngine
{
    std::string GetBindingAttributeName(const Containers::IConstNamedAttributes& attributes, const char* prefix,
                                        const char* name)
    {
        const std::string head = prefix != nullptr ? prefix : "";
        const std::string base = name != nullptr ? name : "";
        if (base == "action_id")
        {
            std::string alias = head + "action";
            // Null alone counts as absent: an empty "action" still wins over a filled "action_id".
            if (attributes.GetValue(alias.c_str()) != nullptr)
                return alias;
        }
        return head + base;
    }

    const char* ReadBindingId(const Containers::IConstNamedAttributes& attributes, const char* prefix,
                              const char* name)
    {
        return attributes.GetValue(GetBindingAttributeName(attributes, prefix, name).c_str());
    }
} // namespace Pellam::AppEngine
