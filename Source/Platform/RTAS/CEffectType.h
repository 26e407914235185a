#pragma once

#include "Platform/RTAS/RTASTypes.h"

#include <string>
#include <vector>

namespace Pellam::Platform::RTAS
{
    class CEffectProcess;

    // Makes a new process of an effect type; the library owns what it answers.
    using ProcessFactory = CEffectProcess* (*)();

    // One way the plug-in offers itself to the host: its codes, names, the host queries it answers and the factory
    // of its processes.
    class CEffectType
    {
    public:
        CEffectType(TypeCode typeID, TypeCode productTypeID, long category);
        CEffectType(const CEffectType&) = delete;
        CEffectType& operator=(const CEffectType&) = delete;
        virtual ~CEffectType() = default;

        // Names from longest to shortest, separated by '\n'.
        void SetTypeNames(const char* names);
        void SetQuery32Answer(long answer) { m_Query32Answer = answer; }
        // The type then answers 1 to that query; the auxiliary outputs bring their companion capability along.
        void AddCapability(long code);
        void SetProcessFactory(ProcessFactory factory) { m_ProcessFactory = factory; }

        TypeCode GetTypeID() const { return m_TypeID; }
        TypeCode GetProductTypeID() const { return m_ProductTypeID; }
        long GetCategory() const { return m_Category; }
        const char* GetTypeNames() const { return m_Names.c_str(); }
        ProcessFactory GetProcessFactory() const { return m_ProcessFactory; }
        bool HasCapability(long code) const;
        // 1 for a capability, the category for query 21, the answer set for query 32, else 0.
        long Query(long code) const;
        // -1 on both sides unless a derived type declares stems.
        virtual int GetInputStemFormat() const { return -1; }
        virtual int GetOutputStemFormat() const { return -1; }

    private:
        TypeCode m_TypeID;
        TypeCode m_ProductTypeID;
        long m_Category;
        std::string m_Names;
        long m_Query32Answer = 0;
        std::vector<long> m_Capabilities;
        ProcessFactory m_ProcessFactory = nullptr;
    };

    // An effect type with channel layouts: the stem formats of its main input and output.
    class CEffectTypeRTAS : public CEffectType
    {
    public:
        CEffectTypeRTAS(TypeCode typeID, TypeCode productTypeID, long category);

        // The third argument is reserved and passed as 0. Declaring stems adds their capability.
        void SetStemFormats(int input, int output, int reserved);
        int GetInputStemFormat() const override { return m_InputStemFormat; }
        int GetOutputStemFormat() const override { return m_OutputStemFormat; }

    private:
        int m_InputStemFormat = -1;
        int m_OutputStemFormat = -1;
    };
} // namespace Pellam::Platform::RTAS
