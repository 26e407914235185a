/*
 * Gives the definitions that go with the PELLAM_DECLARE_TYPE_INFO lines in the included headers,
 * tying each interface to a readable name and a braced identifier. An interface declared that way
 * in those headers needs its one entry here, and no two entries may share an identifier.
 */
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

// These identifiers are the interface IDs under which objects hand out the interfaces at run time.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::ISerialize, "Serialization::ISerialize",
                        "{E7814C1C-DB6D-48FA-8D2B-67DC13DBC0DA}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IDeSerialize, "Serialization::IDeSerialize",
                        "{0BF16DF5-090B-4790-BA52-56969B108685}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IValueSerialize, "Serialization::IValueSerialize",
                        "{953AB8FA-6848-432F-8E73-D4F694BF659F}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IValueDeSerialize, "Serialization::IValueDeSerialize",
                        "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}");
// This interface derives from the two above but has an identifier of its own, so asking for it
// differs from asking for either half.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IValueSerializable, "Serialization::IValueSerializable",
                        "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}");
// The two stream directions are identified separately; IReadWriteDataStream, which joins them,
// declares no type info.
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IReadDataStream, "Serialization::IReadDataStream",
                        "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Serialization::IWriteDataStream, "Serialization::IWriteDataStream",
                        "{CD005E7F-EAE4-446C-9C58-0792258FEE3A}");
