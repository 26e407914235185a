/*
 * Keeps the rules that decide which ids are accepted, plain ids in a hash set and patterns in an
 * ordered set, so that adding the same rule twice changes nothing.
 */
#pragma once

#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"

#include <boost/unordered_set.hpp>

#include <set>

namespace Pellam::AppEngine
{
    // The filter of a skin model. Empty, it accepts nothing; the rule "*" accepts everything, "" included.
    class CSkinModelExposure : public virtual ISkinModelExposure
    {
    public:
        CSkinModelExposure() = default;
        CSkinModelExposure(const CSkinModelExposure&) = delete;
        CSkinModelExposure& operator=(const CSkinModelExposure&) = delete;
        ~CSkinModelExposure() override = default;

        void Expose(const char* id) override;
        bool IsExposed(const char* id) const override;
        void ExposeTo(ISkinModelExposure& target, const char* prefix, const char* replacement) const override;

        void Clear();

    private:
        void AddRule(const Core::CCharString& rule);
        bool IsExposedAsIs(const char* id) const;

        // The hash and the equality functor have to agree: two ids that compare equal need equal
        // hashes, or a lookup misses one that is stored.
        boost::unordered_set<Core::CCharString, CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>
            m_plainIds;
        // Iterates in sorted order, not in the order in which rules were added.
        std::set<Core::CCharString> m_patterns;
    };
} // namespace Pellam::AppEngine
