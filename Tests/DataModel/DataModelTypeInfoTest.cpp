#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace DataModelTypeInfoTest
{
    using Pellam::Runtime::IRTTypeInfo;
    using Pellam::Runtime::TTypeInfo;

    template <class T> const IRTTypeInfo& Record()
    {
        return TTypeInfo<T>::GetInstance();
    }

    struct RecordCase
    {
        const IRTTypeInfo& (*record)();
        const char* name;
        const char* typeID;
        const char* const* staticTypeID;
    };

    // Names and identifiers are stored data and looked up as exact texts.
    const RecordCase kRecords[] = {
        {&Record<Pellam::Core::IRefreshTime>, "IRefreshTime", "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}",
         &TTypeInfo<Pellam::Core::IRefreshTime>::s_TypeID},
        {&Record<Pellam::Core::IValueChangedEventProvider>, "IValueChangedEventProvider",
         "{DC3A7CEB-F679-4717-9E05-43AA308C0208}", &TTypeInfo<Pellam::Core::IValueChangedEventProvider>::s_TypeID},
        {&Record<Pellam::Core::IEventProvider>, "IEventProvider", "{BC06277B-720E-490E-A863-C52138618F0B}",
         &TTypeInfo<Pellam::Core::IEventProvider>::s_TypeID},
        {&Record<Pellam::Core::IConstCapture>, "IConstCapture", "{40047891-EDD1-426A-877A-93CEEF991585}",
         &TTypeInfo<Pellam::Core::IConstCapture>::s_TypeID},
        {&Record<Pellam::Core::ICapture>, "ICapture", "{34B7CD13-56B2-453F-95B4-15D0EC4D71FE}",
         &TTypeInfo<Pellam::Core::ICapture>::s_TypeID},
        {&Record<Pellam::DataModel::IConstObjectInfo>, "IConstObjectInfo", "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}",
         &TTypeInfo<Pellam::DataModel::IConstObjectInfo>::s_TypeID},
        {&Record<Pellam::DataModel::Objects::IConstParamInfo>, "IConstParamInfo",
         "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}", &TTypeInfo<Pellam::DataModel::Objects::IConstParamInfo>::s_TypeID},
        {&Record<Pellam::DataModel::Objects::IConstAction>, "IConstAction", "{4C631B07-8FDD-4987-9124-736B79C0F3E0}",
         &TTypeInfo<Pellam::DataModel::Objects::IConstAction>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCollection>, "IConstCollection", "{678763D0-382C-4946-A1B9-5F13ACD72127}",
         &TTypeInfo<Pellam::DataModel::IConstCollection>::s_TypeID},
        {&Record<Pellam::DataModel::ICollection>, "ICollection", "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}",
         &TTypeInfo<Pellam::DataModel::ICollection>::s_TypeID},
        {&Record<Pellam::DataModel::IConstObjectsGroup>, "IConstObjectsGroup", "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}",
         &TTypeInfo<Pellam::DataModel::IConstObjectsGroup>::s_TypeID},
        {&Record<Pellam::DataModel::IObjectsGroup>, "IObjectsGroup", "{12663D68-42B5-49C5-B0FD-980E2E9CC844}",
         &TTypeInfo<Pellam::DataModel::IObjectsGroup>::s_TypeID},
        {&Record<Pellam::DataModel::IFileLoader>, "IFileLoader", "{8F8BF8FC-C260-4D18-9054-A725DBF8F679}",
         &TTypeInfo<Pellam::DataModel::IFileLoader>::s_TypeID},
        {&Record<Pellam::DataModel::Objects::IDynamicPropertyValue>, "IDynamicPropertyValue",
         "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}",
         &TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValue>::s_TypeID},
        {&Record<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>, "IDynamicPropertyValueLoader",
         "{B65A11D7-5588-436B-9418-4E0C965068B1}",
         &TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureParam>, "IConstCaptureParam", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}",
         &TTypeInfo<Pellam::DataModel::IConstCaptureParam>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureCurve>, "IConstCaptureCurve", "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}",
         &TTypeInfo<Pellam::DataModel::IConstCaptureCurve>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureSurface>, "IConstCaptureSurface",
         "{72BCFC64-1048-4321-BA13-3A56808BD2F3}", &TTypeInfo<Pellam::DataModel::IConstCaptureSurface>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureString>, "IConstCaptureString",
         "{30196F3F-B5D5-4571-930A-83D3F0E32D16}", &TTypeInfo<Pellam::DataModel::IConstCaptureString>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureCustomProperty>, "IConstCaptureCustomProperty",
         "{3DBC9638-F75F-40c4-866D-74377031ECC8}",
         &TTypeInfo<Pellam::DataModel::IConstCaptureCustomProperty>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureParam>, "ICaptureParam", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}",
         &TTypeInfo<Pellam::DataModel::ICaptureParam>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureCurve>, "ICaptureCurve", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}",
         &TTypeInfo<Pellam::DataModel::ICaptureCurve>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureSurface>, "ICaptureSurface", "{98B642F9-935C-4f63-94FD-66A23E6E11B2}",
         &TTypeInfo<Pellam::DataModel::ICaptureSurface>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureString>, "ICaptureString", "{1D41C51D-D802-4836-BFC9-14D33EDE6974}",
         &TTypeInfo<Pellam::DataModel::ICaptureString>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureCustomProperty>, "ICaptureCustomProperty",
         "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", &TTypeInfo<Pellam::DataModel::ICaptureCustomProperty>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureParamProxy>, "IConstCaptureParamProxy",
         "{BAC12AE3-7DDA-424B-A108-5576161281A6}", &TTypeInfo<Pellam::DataModel::IConstCaptureParamProxy>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureCurveProxy>, "IConstCaptureCurveProxy",
         "{C4A61C8A-65F0-4933-8949-A12FDCE557FD}", &TTypeInfo<Pellam::DataModel::IConstCaptureCurveProxy>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureSurfaceProxy>, "IConstCaptureSurfaceProxy",
         "{91338A77-B291-40CF-8C1F-05E09722D0B5}", &TTypeInfo<Pellam::DataModel::IConstCaptureSurfaceProxy>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureStringProxy>, "IConstCaptureStringProxy",
         "{38FB6757-9CDB-44F1-AAF0-873477AE0819}", &TTypeInfo<Pellam::DataModel::IConstCaptureStringProxy>::s_TypeID},
        {&Record<Pellam::DataModel::IConstCaptureCustomPropertyProxy>, "IConstCaptureCustomPropertyProxy",
         "{EF6F657A-84DA-4B14-B207-16850C0956A4}",
         &TTypeInfo<Pellam::DataModel::IConstCaptureCustomPropertyProxy>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureParamProxy>, "ICaptureParamProxy", "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}",
         &TTypeInfo<Pellam::DataModel::ICaptureParamProxy>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureCurveProxy>, "ICaptureCurveProxy", "{7DA8231B-9D60-4743-AF67-5D5DF1D40180}",
         &TTypeInfo<Pellam::DataModel::ICaptureCurveProxy>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureSurfaceProxy>, "ICaptureSurfaceProxy",
         "{2492DF0E-0252-4F8E-9EBA-88F489CF775E}", &TTypeInfo<Pellam::DataModel::ICaptureSurfaceProxy>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureStringProxy>, "ICaptureStringProxy",
         "{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}", &TTypeInfo<Pellam::DataModel::ICaptureStringProxy>::s_TypeID},
        {&Record<Pellam::DataModel::ICaptureCustomPropertyProxy>, "ICaptureCustomPropertyProxy",
         "{2224A92F-9E26-465A-910E-FEF1186B5FF1}",
         &TTypeInfo<Pellam::DataModel::ICaptureCustomPropertyProxy>::s_TypeID},
    };

    TEST(DataModelTypeInfoTest, RecordsCarryExactlyTheirNamesAndIdentifiers)
    {
        for (const RecordCase& c : kRecords)
        {
            SCOPED_TRACE(c.name);
            const IRTTypeInfo& record = c.record();
            EXPECT_STREQ(record.GetName(), c.name);
            EXPECT_STREQ(record.GetTypeID(), c.typeID);
            // Readable without the record, and the same text.
            EXPECT_EQ(*c.staticTypeID, record.GetTypeID());
            EXPECT_EQ(&c.record(), &record);
        }
    }

    TEST(DataModelTypeInfoTest, NamesAndIdentifiersAreUnique)
    {
        std::set<std::string> names;
        std::set<std::string> ids;
        for (const RecordCase& c : kRecords)
        {
            EXPECT_TRUE(names.insert(c.name).second) << c.name;
            EXPECT_TRUE(ids.insert(c.typeID).second) << c.typeID;
        }
        EXPECT_EQ(names.size(), 35u);
    }

    TEST(DataModelTypeInfoTest, ReadOnlyAndWritableSidesHaveDistinctRecords)
    {
        EXPECT_STRNE(Record<Pellam::DataModel::IConstCaptureParam>().GetTypeID(),
                     Record<Pellam::DataModel::ICaptureParam>().GetTypeID());
        // The letter case is part of the identifier.
        EXPECT_STREQ(Record<Pellam::DataModel::IConstCaptureParam>().GetTypeID(),
                     "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
        EXPECT_STRNE(Record<Pellam::DataModel::IConstCaptureParam>().GetTypeID(),
                     "{99671D9A-E4F3-4FD8-BCCD-6F28E23A6B3F}");
    }

    TEST(DataModelTypeInfoTest, ConcurrentFirstUsesGiveOneRecord)
    {
        const IRTTypeInfo* first = nullptr;
        const IRTTypeInfo* second = nullptr;
        std::thread a([&first] { first = &Record<Pellam::DataModel::IFileLoader>(); });
        std::thread b([&second] { second = &Record<Pellam::DataModel::IFileLoader>(); });
        a.join();
        b.join();
        EXPECT_EQ(first, second);
        EXPECT_STREQ(first->GetName(), "IFileLoader");
    }
} // namespace DataModelTypeInfoTest
