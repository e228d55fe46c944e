// Named enumerations in a field table: read as the name of the value held, written from one of the names
// only, as the driver's get and set and the scene loader use them.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "platform/reflect/json_text.h"
#include "platform/reflect/type_info.h"

namespace qs {

// Gives a three-value enum a table of names, puts it in a one-field record and reads and writes
// that field through its reflected type. TideField pairs the field's type with its address, and
// both tests write JSON through that pair, then check the record itself.
enum class TestTide { Low, Slack, High };
// Entries follow the enumerators' order: High has value 2 and pairs with entry 2, "high water".
inline constexpr std::array<const char*, 3> kTestTideNames = {"low", "slack", "high water"};
// Being in the enum's own namespace lets argument-dependent lookup find this; the span views
// static storage.
constexpr std::span<const char* const> EnumNames(TestTide) {
    return kTestTideNames;
}

namespace {

struct TideRecord {
    static constexpr const char* kTypeName = "TideRecord";
    static void Describe(RecordBuilder<TideRecord>& r) { r.Field("tide", &TideRecord::tide); }
    // Slack is 1, so a refused write that zeroed the field would show as Low.
    TestTide tide = TestTide::Slack;
};

// The result points into the record, which must outlive it.
FieldRef TideField(TideRecord& record) {
    const TypeInfo& type = TypeOf<TideRecord>();
    const FieldInfo* field = type.FindField("tide");
    return FieldRef{field->type, field->address(&record)};
}

TEST(EnumFieldTest, ReadsAndWritesAsTheNamesOfItsValues) {
    TideRecord record;
    const FieldRef field = TideField(record);
    ASSERT_EQ(field.type->kind, Kind::Enum);
    EXPECT_TRUE(field.type->IsPlain()) << "the driver's set takes it";
    EXPECT_EQ(ReadJson(FieldRef{&TypeOf<TideRecord>(), &record}, {}), Json({{"tide", "slack"}}));

    const struct {
        TestTide value;
        const char* name;
    } values[] = {{TestTide::Low, "low"}, {TestTide::Slack, "slack"}, {TestTide::High, "high water"}};
    // The field goes Slack, Low, Slack, High, so a write that did nothing would fail.
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        std::string error;
        ASSERT_TRUE(WritePlainJson(field, v.name, &error)) << error;
        EXPECT_EQ(record.tide, v.value);
        EXPECT_EQ(ReadJson(field, {}), v.name);
    }
}

TEST(EnumFieldTest, AnythingButOneOfTheNamesIsRefusedAndChangesNothing) {
    TideRecord record;
    const FieldRef field = TideField(record);
    // 2 is refused although it is High's underlying value, and so is a valid name inside an array.
    for (const Json& bad : {Json("High water"), Json("ebb"), Json(2), Json(nullptr), Json::array({"low"})}) {
        SCOPED_TRACE(bad.dump());
        std::string error;
        EXPECT_FALSE(WritePlainJson(field, bad, &error));
        EXPECT_EQ(error, R"(expected one of "low", "slack", "high water", got )" + JsonExcerpt(bad));
        EXPECT_EQ(record.tide, TestTide::Slack);
    }
}

}  // namespace
}  // namespace qs
