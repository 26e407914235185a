// Stored lookup tables and sweeps come from documents. Each case here writes a valid object, then corrupts one
// attribute at a time with a table of bad values and reads the result into a factory-made object and into a copy
// of the original, on a full and on an incremental stream. Under AddressSanitizer any read outside the tables or
// rings fails the run; the test itself checks that malformed counts, windows, byte lengths, indexes and bounds
// are refused with false, and that whatever a read leaves behind evaluates, writes and reads back.

#include "FunctionTestSupport.h"

#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CSweptCurvesFunction.h"
#include "Pellam/Math/CSweptValues.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TCircularLUTFunction.h"
#include "Pellam/Math/TDeprecatedCircularLUTFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Math/TLUTFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace StoredFormMutationTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using Pellam::Core::TConstrainedSplineLookupTable;
    using Pellam::Core::TLinearLookupTable;
    using Pellam::Core::TNearestLookupTable;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // ----- A stored document as a plain tree that can be copied and edited

    struct CNode;
    // A const char* converts implicitly to bool, so text gets a type of its own and cannot end up
    // in the wrong alternative of CValue.
    struct CText
    {
        std::string text;
    };
    using CBytes = std::vector<unsigned char>;
    using CValue = std::variant<bool, std::int32_t, std::int64_t, float, double, CText, CBytes, std::shared_ptr<CNode>>;

    // Attributes are keyed by name, so they are visited and written back in alphabetical order and
    // not in the order of the original writes. Children are held by shared pointer, so a plain
    // copy of a node still shares them; DeepCopy is needed before editing.
    struct CNode
    {
        std::map<std::string, CValue> values;
    };

    std::shared_ptr<CNode> DeepCopy(const CNode& node)
    {
        auto copy = std::make_shared<CNode>();
        for (const auto& [name, value] : node.values)
        {
            // Children are cloned recursively. If they were shared, Apply on a nested path would
            // change the base document and every later mutation would start from a damaged one.
            if (const auto* child = std::get_if<std::shared_ptr<CNode>>(&value))
                copy->values[name] = DeepCopy(**child);
            else
                copy->values[name] = value;
        }
        return copy;
    }

    // A write stream that captures what an object stores as a CNode tree. It fills a node owned by
    // the caller, which must outlive the recorder.
    class CTreeRecorder : public virtual IWriteDataStream
    {
    public:
        explicit CTreeRecorder(CNode& node) : m_Node(node) {}

        bool WriteBool(const char* n, const bool& v) override { return Put(n, v); }
        bool WriteInt32(const char* n, const std::int32_t& v) override { return Put(n, v); }
        bool WriteInt64(const char* n, const std::int64_t& v) override { return Put(n, v); }
        bool WriteFloat(const char* n, const float& v) override { return Put(n, v); }
        bool WriteDouble(const char* n, const double& v) override { return Put(n, v); }
        // A null string is recorded as an empty one, because a std::string must not be built from
        // a null pointer.
        bool WriteString(const char* n, const char* v) override { return Put(n, CText{v != nullptr ? v : ""}); }
        bool WriteBytes(const char* n, const void* d, std::int32_t s) override
        {
            const auto* bytes = static_cast<const unsigned char*>(d);
            // The pointer is used only for a positive size, so a null block with size 0 becomes an
            // empty vector.
            return Put(n, s > 0 ? CBytes(bytes, bytes + s) : CBytes());
        }
        bool WriteObject(const char* n, const ISerialize& object) override
        {
            auto child = std::make_shared<CNode>();
            // The nested object writes into its own child node through a second recorder. The
            // child is attached even if that write fails, and the failure is passed on to the
            // caller.
            CTreeRecorder nested(*child);
            const bool ok = object.SerializeTo(nested);
            Put(n, child);
            return ok;
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        bool Put(const char* name, CValue value)
        {
            // Writing a name twice keeps the last value, so a tree never holds two attributes of
            // the same name.
            m_Node.values[name] = std::move(value);
            return true;
        }

        CNode& m_Node;
    };

    // The counterpart of CTreeRecorder: it presents a tree as a serializable object, so an edited
    // document can be written to any stream. It refers to the node without copying it.
    class CTreeWriter : public virtual ISerialize
    {
    public:
        explicit CTreeWriter(const CNode& node) : m_Node(node) {}

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            bool ok = true;
            for (const auto& [name, value] : m_Node.values)
            {
                const char* n = name.c_str();
                // The visit stands left of && so that it runs for every attribute. The other way
                // round, the first failure would stop the rest from being written.
                ok = std::visit(
                         [&](const auto& v) -> bool {
                             using V = std::decay_t<decltype(v)>;
                             // Matching the exact stored type picks the write call, so a mutation
                             // that changes the type of a value also changes the type of the
                             // attribute in the stream.
                             if constexpr (std::is_same_v<V, bool>)
                                 return stream.WriteBool(n, v);
                             else if constexpr (std::is_same_v<V, std::int32_t>)
                                 return stream.WriteInt32(n, v);
                             else if constexpr (std::is_same_v<V, std::int64_t>)
                                 return stream.WriteInt64(n, v);
                             else if constexpr (std::is_same_v<V, float>)
                                 return stream.WriteFloat(n, v);
                             else if constexpr (std::is_same_v<V, double>)
                                 return stream.WriteDouble(n, v);
                             else if constexpr (std::is_same_v<V, CText>)
                                 return stream.WriteString(n, v.text.c_str());
                             else if constexpr (std::is_same_v<V, CBytes>)
                                 return stream.WriteBytes(n, v.data(), static_cast<std::int32_t>(v.size()));
                             else
                                 return stream.WriteObject(n, CTreeWriter(*v));
                         },
                         value) &&
                     ok;
            }
            return ok;
        }

    private:
        const CNode& m_Node;
    };

    using CPath = std::vector<std::string>;

    // Lists every attribute in depth-first order, nodes as well as leaves. For a node a that holds
    // b the paths are a and then a/b, so a whole member is mutated as well as its parts.
    void CollectPaths(const CNode& node, CPath& prefix, std::vector<CPath>& paths)
    {
        for (const auto& [name, value] : node.values)
        {
            prefix.push_back(name);
            paths.push_back(prefix);
            if (const auto* child = std::get_if<std::shared_ptr<CNode>>(&value))
                CollectPaths(**child, prefix, paths);
            // The prefix works as a stack. Removing the name again keeps it from leaking into the
            // paths of the next sibling.
            prefix.pop_back();
        }
    }

    // The path must not be empty and must exist, with a node at every step but the last; otherwise
    // at() or std::get throws. The reference points into the tree and ends with it.
    const CValue& At(const CNode& root, const CPath& path)
    {
        const CNode* node = &root;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            node = std::get<std::shared_ptr<CNode>>(node->values.at(path[i])).get();
        return node->values.at(path.back());
    }

    // Replaces the value at path, or removes it when there is no replacement.
    void Apply(CNode& root, const CPath& path, const std::optional<CValue>& replacement)
    {
        CNode* node = &root;
        // Stops one step before the end, because the last name is needed to replace or erase the
        // entry in the map of its parent.
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            node = std::get<std::shared_ptr<CNode>>(node->values.at(path[i])).get();
        if (replacement)
            node->values[path.back()] = *replacement;
        else
            node->values.erase(path.back());
    }

    std::string Join(const CPath& path)
    {
        std::string text;
        for (const std::string& part : path)
            text += (text.empty() ? "" : "/") + part;
        return text;
    }

    // ----- The bad values

    struct CMutation
    {
        // More than a text for messages: MustBeRefused decides by these labels and their prefixes,
        // such as "int:" and "bytes:", so the two functions must be changed together.
        std::string label;
        // No value means that the attribute is erased.
        std::optional<CValue> value;
    };

    // Selects the bad values by the type of the stored value. Erasing applies to every type, and
    // most types also get a value of a different type under the same name.
    std::vector<CMutation> MutationsOf(const CValue& original)
    {
        std::vector<CMutation> mutations = {{"erase", std::nullopt}};
        if (const auto* v = std::get_if<std::int32_t>(&original))
        {
            // Widened to 64 bits so that the sums and products below cannot overflow, even for a
            // value near the limits of int.
            const std::int64_t base = *v;
            const std::pair<const char*, std::int64_t> ints[] = {
                {"int:-1", -1},        {"int:INT_MIN", INT_MIN},   {"int:INT_MAX", INT_MAX},
                {"int:2^30", 1 << 30}, {"int:+1", base + 1},       {"int:-1step", base - 1},
                {"int:0", 0},          {"int:2v+1", 2 * base + 1}, {"int:-v", -base - 2}};
            // Starts with the stored value, so a "mutation" that changes nothing is never tested.
            // For 6 the derived values are 7, 5, 0, 13 and -8; for 0 the steps give 1 and -1.
            std::set<std::int64_t> seen = {base};
            // Drops values that do not fit an int and repeats of earlier ones. The first label
            // wins: for a stored 0, the step down is already there as "int:-1", the label that
            // MustBeRefused knows.
            for (const auto& [label, value] : ints)
                if (value >= INT_MIN && value <= INT_MAX && seen.insert(value).second)
                    mutations.push_back({label, CValue(static_cast<std::int32_t>(value))});
            mutations.push_back({"type:double", CValue(static_cast<double>(*v))});
        }
        else if (const auto* d = std::get_if<double>(&original))
        {
            using L = std::numeric_limits<double>;
            // Covers the non-finite values and also extreme finite ones. MustBeRefused asks for a
            // refusal of the non-finite ones only; the rest merely have to leave an object that
            // works.
            for (const auto& [label, value] : {std::pair<const char*, double>{"NaN", kNaN},
                                               {"+inf", kInf},
                                               {"-inf", -kInf},
                                               {"huge", L::max()},
                                               {"-huge", -L::max()},
                                               {"tiny", L::denorm_min()},
                                               {"-0", -0.0}})
                mutations.push_back({label, CValue(value)});
            mutations.push_back({"type:float", CValue(static_cast<float>(*d))});
            mutations.push_back({"type:int", CValue(std::int32_t(1))});
        }
        else if (const auto* f = std::get_if<float>(&original))
        {
            using L = std::numeric_limits<float>;
            for (const auto& [label, value] : {std::pair<const char*, float>{"NaN", L::quiet_NaN()},
                                               {"+inf", L::infinity()},
                                               {"-inf", -L::infinity()},
                                               {"huge", L::max()},
                                               {"-huge", -L::max()},
                                               {"tiny", L::denorm_min()},
                                               {"-0", -0.0f}})
                mutations.push_back({label, CValue(value)});
            mutations.push_back({"type:double", CValue(static_cast<double>(*f))});
        }
        else if (const auto* b = std::get_if<CBytes>(&original))
        {
            const std::size_t size = b->size();
            // Keeps the leading bytes and pads with 0x7f, so only the length is wrong. A block of
            // 24 bytes becomes 23, 25, 32, 12 and 56 bytes long.
            const auto resized = [&](std::size_t n) {
                CBytes bytes(*b);
                bytes.resize(n, 0x7f);
                return bytes;
            };
            mutations.push_back({"bytes:empty", CValue(CBytes())});
            mutations.push_back({"bytes:one", CValue(CBytes(1, 0x01))});
            // The size is unsigned, so 0 - 1 would wrap to an enormous length.
            if (size > 0)
                mutations.push_back({"bytes:-1", CValue(resized(size - 1))});
            mutations.push_back({"bytes:+1", CValue(resized(size + 1))});
            mutations.push_back({"bytes:+8", CValue(resized(size + 8))});
            mutations.push_back({"bytes:half", CValue(resized(size / 2))});
            mutations.push_back({"bytes:twice", CValue(resized(size * 2 + 8))});
            mutations.push_back({"type:int", CValue(std::int32_t(16))});
        }
        else if (std::get_if<CText>(&original) != nullptr)
        {
            // Two of these strings are also class ids in the case table below. In place of a
            // member's type they name a class that exists but need not match the stored content.
            for (const char* text :
                 {"", "{00000000-0000-0000-0000-000000000000}", "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}",
                  "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", "{1AB22102-22F5-45b9-BDAF-54B85C61968F}"})
                mutations.push_back({std::string("str:") + text, CValue(CText{text})});
            mutations.push_back({"type:int", CValue(std::int32_t(0))});
        }
        else if (const auto* flag = std::get_if<bool>(&original))
        {
            // A flag has only one other value, so flipping it covers the whole range.
            mutations.push_back({"bool:flip", CValue(!*flag)});
            mutations.push_back({"type:int", CValue(std::int32_t(0))});
        }
        else if (std::get_if<std::shared_ptr<CNode>>(&original) != nullptr)
        {
            // Replaces a nested object by a plain number, or by a node in which every attribute is
            // missing.
            mutations.push_back({"node:int", CValue(std::int32_t(0))});
            mutations.push_back({"node:empty", CValue(std::make_shared<CNode>())});
        }
        return mutations;
    }

    // Mutations that make the document malformed in a way the brief of these readers names: counts, windows,
    // byte lengths, indexes and bounds out of range. They must be refused with false on any stream; below the
    // content of a member (a curve inside a sweep) the refusal of that member is an unread item, which only a full
    // stream reports.
    bool MustBeRefused(const CPath& path, const std::string& label)
    {
        // Only the last name counts, so the same rule applies to a table on its own and to one
        // nested inside a sweep.
        const std::string& name = path.back();
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        const bool intValue = label.rfind("int:", 0) == 0;
        const bool outOfRangeInt =
            label == "int:-1" || label == "int:INT_MIN" || label == "int:INT_MAX" || label == "int:2^30";
        // The count has to agree with the byte length of the values, so every other integer is
        // wrong, even one that is off by a single step.
        if (name == "valuesCount")
            return intValue;
        // Each byte mutation must change the length for this to hold, which requires that the
        // stored block is not empty. The cases below all store several values.
        if (name == "values" && label.rfind("bytes:", 0) == 0)
            return true;
        if (name == "min" || name == "max" || name == "offsetValue")
            return label == "NaN" || label == "+inf" || label == "-inf";
        // Small changes may give another valid position or size, for instance offset 3 instead of
        // 2. Only negative and enormous values are certain to be out of range.
        if (name == "offset" || name == "currentIndex" || name == "count" || name == "limit" || name == "pointsCount")
            return outOfRangeInt;
        if (name == "mask" || name == "valueCount" || name == "timeCount")
            return intValue;
        // False means that no particular answer is demanded. The read may then succeed or fail,
        // but the object must still work afterwards.
        return false;
    }

    // Whether path runs through the content of a polymorphic member: a child of a node that holds a "type".
    bool IsInsideMemberContent(const CNode& root, const CPath& path)
    {
        const CNode* node = &root;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
        {
            // Tested before stepping down, so the node must hold "type" and the path must pass
            // through one of its children. With a type in member, member/content/min is inside,
            // while member/type itself is not.
            if (node->values.count("type") != 0)
                return true;
            node = std::get<std::shared_ptr<CNode>>(node->values.at(path[i])).get();
        }
        return false;
    }

    // ----- The objects

    class CSubject
    {
    public:
        // Hides whether the object takes one argument or two, so RunMutations needs only one
        // version. The virtual destructor is needed because subjects are deleted through this
        // base.
        virtual ~CSubject() = default;
        virtual bool Read(const IReadDataStream& stream) = 0;
        virtual bool Write(IWriteDataStream& stream) const = 0;
        virtual std::vector<double> Sample() const = 0;
        virtual std::unique_ptr<CSubject> Copy() const = 0;
    };

    template <class I> class TSubject final : public CSubject
    {
    public:
        // Takes ownership of the raw pointer, which comes from new, from the factory or from
        // Clone.
        explicit TSubject(I* object) : m_Object(object) {}

        bool Read(const IReadDataStream& stream) override { return m_Object->DeSerializeFrom(stream); }
        bool Write(IWriteDataStream& stream) const override { return m_Object->SerializeTo(stream); }
        std::unique_ptr<CSubject> Copy() const override { return std::make_unique<TSubject>(m_Object->Clone()); }

        std::vector<double> Sample() const override
        {
            std::vector<double> xs = Grid();
            // Adds arguments that are not finite or lie far outside any table, where a missing
            // clamp would turn into an index outside the data.
            for (const double x : {kNaN, kInf, -kInf, 1e300, -1e300, -0.3, -7.5, -100.0})
                xs.push_back(x);
            std::vector<double> values;
            for (const double x : xs)
            {
                // The two interfaces differ in the number of arguments. A binary function gives
                // five values for each x; the order is fixed, so results can be compared index by
                // index.
                if constexpr (std::is_same_v<I, IFunction>)
                    values.push_back(m_Object->Evaluate(x));
                else
                    for (const double y : {-1.0, 0.0, 0.5, 2.0, kNaN})
                        values.push_back(m_Object->Evaluate(x, y));
            }
            return values;
        }

    private:
        std::unique_ptr<I> m_Object;
    };

    template <class Table> void Fill(Table& table, const std::vector<double>& values, double min, double max)
    {
        using T = typename Table::ValueType;
        // The count comes first because the data is written straight into the table's storage,
        // which must already have room for all values.
        table.SetCount(static_cast<int>(values.size()));
        table.SetMin(static_cast<T>(min));
        table.SetMax(static_cast<T>(max));
        // The first value lies at kFirstValue and not at the start of the storage. Writing
        // directly bypasses the setters, so UpdateGuards has to run after the last value.
        for (std::size_t k = 0; k < values.size(); ++k)
            table.GetData()[k + Table::kFirstValue] = static_cast<T>(values[k]);
        table.UpdateGuards();
    }

    // All six differ and are exactly representable as float, so float and double tables hold the
    // same numbers and a value read from the wrong slot shows up in the samples.
    const std::vector<double> kValues = {0.5, -2.0, 3.0, 1.25, 6.0, -0.75};

    template <class F> std::unique_ptr<CSubject> MakeLUT()
    {
        auto* function = new F();
        Fill(function->GetTable(), kValues, -1.0, 2.0);
        return std::make_unique<TSubject<IFunction>>(function);
    }

    template <class F> std::unique_ptr<CSubject> MakeCircular()
    {
        auto* ring = new F();
        // The ring's count must match the six values that Fill puts into its table.
        ring->SetCount(6);
        Fill(ring->GetTable(), kValues, -1.0, 2.0);
        // Offset, index and limit get three different values, none of them 0, so mixing them up in
        // storage would not go unnoticed as an equal state.
        ring->SetOffset(2);
        ring->SetCurrentIndex(4);
        ring->SetLimit(1);
        return std::make_unique<TSubject<IFunction>>(ring);
    }

    std::unique_ptr<CSubject> MakeDeprecated()
    {
        auto* curve = new TDeprecatedCircularLUTFunction<TConstrainedSplineLookupTable<float>>();
        Fill(curve->GetTable(), kValues, -1.0, 2.0);
        curve->SetOffsetValue(0.75f);
        return std::make_unique<TSubject<IFunction>>(curve);
    }

    // The ring holds 8 points. Five leave it partly filled, eleven make it wrap, and these are two
    // different layouts for a reader to validate.
    std::unique_ptr<CSubject> MakeSweptValues(int records)
    {
        auto* sweep = new CSweptValues();
        sweep->SetCapacity(8);
        sweep->SetDuration(3.0);
        sweep->SetDefaultValue(-1.5);
        for (int i = 0; i < records; ++i)
            sweep->AddPoint(0.5 * i + (i % 2) * 0.1, std::sin(i));
        return std::make_unique<TSubject<IFunction>>(sweep);
    }

    // Mixes a constant, a double table, a static function instance and a float table as default
    // curve, so that the document contains members of several classes and nested tables.
    std::unique_ptr<CSubject> MakeSweptCurves()
    {
        auto* sweep = new CSweptCurvesFunction();
        sweep->SetCapacity(4);
        sweep->SetDuration(2.0);
        TLUTFunction<TConstrainedSplineLookupTable<float>> fallback;
        Fill(fallback.GetTable(), {1.0, 0.0, 1.0}, 0.0, 1.0);
        sweep->SetDefaultCurve(fallback);
        TLUTFunction<TLinearLookupTable<double>> ramp;
        Fill(ramp.GetTable(), {0.0, 10.0, 5.0}, -1.0, 1.0);
        sweep->AddCurve(0.0, CConstantFunction(2.0));
        sweep->AddCurve(0.5, ramp);
        sweep->AddCurve(1.25, TFunction<&FunctionsLibrary::Square>::GetStaticInstance());
        return std::make_unique<TSubject<IBinaryFunction>>(sweep);
    }

    // classID must name the class that make builds, and binary must match its interface. MakeEmpty
    // creates the reading object from these two alone, and a mismatch fails the first check in
    // RunMutations.
    struct CCase
    {
        const char* name;
        const char* classID;
        bool binary;
        std::function<std::unique_ptr<CSubject>()> make;
    };

    std::unique_ptr<CSubject> MakeEmpty(const CCase& c)
    {
        // The cast goes through an untyped result, so it must name the same interface as the id
        // passed to CreateObject. The returned subject owns the new object.
        if (c.binary)
            return std::make_unique<TSubject<IBinaryFunction>>(
                static_cast<IBinaryFunction*>(Pellam::Runtime::CreateObject(c.classID, kBinaryFunctionID)));
        return std::make_unique<TSubject<IFunction>>(
            static_cast<IFunction*>(Pellam::Runtime::CreateObject(c.classID, kFunctionID)));
    }

    bool SameSamples(const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return false;
        // With == a NaN would differ even from itself, and samples taken at NaN may well be NaN,
        // so the comparison is left to SameDouble.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameDouble(a[i], b[i]))
                return false;
        return true;
    }

    // Returns void because the ASSERT macros leave the function with a plain return. A failed
    // assertion ends only this case, and the remaining ones still run.
    void RunMutations(const CCase& c)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CSubject> original = c.make();
        CNode document;
        CTreeRecorder recorder(document);
        // The recorded tree is the base of all mutations and is not changed after this point.
        ASSERT_TRUE(original->Write(recorder));
        const std::vector<double> originalSamples = original->Sample();

        // The harness itself: the untouched document reads back as the original.
        {
            CMemDataObject stored;
            ASSERT_TRUE(CTreeWriter(document).SerializeTo(stored));
            const auto fresh = MakeEmpty(c);
            ASSERT_TRUE(fresh->Read(stored));
            ASSERT_TRUE(SameSamples(fresh->Sample(), originalSamples));
        }

        std::vector<CPath> paths;
        CPath prefix;
        CollectPaths(document, prefix, paths);
        int refusals = 0;
        for (const CPath& path : paths)
        {
            for (const CMutation& mutation : MutationsOf(At(document, path)))
            {
                const std::string what = Join(path) + " <- " + mutation.label;
                // A new copy for each mutation, so exactly one attribute differs from the valid
                // document.
                const auto mutated = DeepCopy(document);
                Apply(*mutated, path, mutation.value);
                CMemDataObject stored;
                CTreeWriter(*mutated).SerializeTo(stored);
                // Refers to the same stored data as the full stream, so both readings see
                // identical content and differ only in how the stream presents itself.
                const MemDataTest::CIncrementalView view(stored);
                const bool refused = MustBeRefused(path, mutation.label);
                // Each mutation is read four times: as a full and as an incremental stream, and
                // into an empty object and a filled one.
                for (const bool incremental : {false, true})
                {
                    for (const bool fromOriginal : {false, true})
                    {
                        const std::string where = what + (incremental ? " (incremental" : " (full") +
                                                  (fromOriginal ? ", into a copy)" : ", into a new object)");
                        // A read that stops halfway into a copy can leave old and new state mixed,
                        // for instance an index from one ring and a size from another. That
                        // mixture has to work too.
                        const auto target = fromOriginal ? original->Copy() : MakeEmpty(c);
                        // The cast gives both branches the common base type, so the reference
                        // binds to the existing stream without a copy.
                        const IReadDataStream& stream =
                            incremental ? static_cast<const IReadDataStream&>(view) : stored;
                        const bool read = target->Read(stream);
                        // An incremental stream does not report a member's refusal, so inside
                        // member content only the full stream is held to the answer. The position
                        // is looked up in the unmutated document, where "type" is still present.
                        if (refused && (!incremental || !IsInsideMemberContent(document, path)))
                        {
                            EXPECT_FALSE(read) << where;
                            ++refusals;
                        }

                        // Whatever the read left evaluates, writes and reads back.
                        const std::vector<double> samples = target->Sample();
                        // Evaluating, writing and reading back happen after refused reads as well;
                        // there the aim is only to run through the code with whatever state was
                        // left.
                        CMemDataObject rewritten;
                        target->Write(rewritten);
                        const auto again = MakeEmpty(c);
                        const bool reread = again->Read(rewritten);
                        const std::vector<double> rereadSamples = again->Sample();
                        // Only a complete, accepted read promises a consistent object, so only
                        // then must the written form be accepted again and give the same samples.
                        if (read && !incremental)
                        {
                            EXPECT_TRUE(reread) << where;
                            EXPECT_TRUE(SameSamples(samples, rereadSamples)) << where;
                        }
                    }
                }
            }
        }
        // Guards against an empty success: if the attribute names in MustBeRefused matched nothing
        // in the document, no refusal would be checked and the case would pass without testing it.
        EXPECT_GT(refusals, 0);
    }

    TEST(StoredFormMutations, AreRefusedOrReadSafely)
    {
        using CNearestFloat = TNearestLookupTable<float>;
        using CLinearFloat = TLinearLookupTable<float>;
        using CSplineFloat = TConstrainedSplineLookupTable<float>;
        using CNearestDouble = TNearestLookupTable<double>;
        using CLinearDouble = TLinearLookupTable<double>;
        using CSplineDouble = TConstrainedSplineLookupTable<double>;
        // Each entry pairs a stored class id with the type that it must create. A new table or
        // sweep class is covered by adding an entry here with a function that builds a filled
        // object.
        const CCase cases[] = {
            {"NearestFloat32LutTable", "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}", false,
             MakeLUT<TLUTFunction<CNearestFloat>>},
            {"LinearFloat32LutTable", "{1AB22102-22F5-45b9-BDAF-54B85C61968F}", false,
             MakeLUT<TLUTFunction<CLinearFloat>>},
            {"ConstrainedSplineFloat32LutTable", "{CBE364D9-829B-4dd4-91B0-69DE39D28923}", false,
             MakeLUT<TLUTFunction<CSplineFloat>>},
            {"NearestFloat64LutTable", "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}", false,
             MakeLUT<TLUTFunction<CNearestDouble>>},
            {"LinearFloat64LutTable", "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}", false,
             MakeLUT<TLUTFunction<CLinearDouble>>},
            {"ConstrainedSplineFloat64LutTable", "{629B2D7F-DC01-4b8f-807A-404F3C396155}", false,
             MakeLUT<TLUTFunction<CSplineDouble>>},
            {"NearestFloat32CircularLutTable", "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}", false,
             MakeCircular<TCircularLUTFunction<CNearestFloat>>},
            {"LinearFloat32CircularLutTable", "{1591F27D-516A-4D26-806D-BCAF5444EE31}", false,
             MakeCircular<TCircularLUTFunction<CLinearFloat>>},
            {"ConstrainedSplineFloat32CircularLutTable", "{AAC13163-0B6E-4a60-A1BE-257878A0B336}", false,
             MakeCircular<TCircularLUTFunction<CSplineFloat>>},
            {"ConstrainedSplineFloat64CircularLutTable", "{F659F5AF-E3E2-455d-82B7-F07A47473B31}", false,
             MakeCircular<TCircularLUTFunction<CSplineDouble>>},
            {"DeprecatedConstrainedSplineFloat32CircularLutTable", "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", false,
             MakeDeprecated},
            {"CSweptValues partly filled", "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", false,
             [] { return MakeSweptValues(5); }},
            {"CSweptValues wrapped", "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", false,
             [] { return MakeSweptValues(11); }},
            {"CSweptCurvesFunction", "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", true, MakeSweptCurves},
        };
        for (const CCase& c : cases)
            RunMutations(c);
    }
} // namespace StoredFormMutationTest
