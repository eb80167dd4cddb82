// The Sign dialog's digital IDs as it keeps them in the settings record:
// written without the system stores' identities, and read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/sign/sign_dialog.hpp"
#include "support/saved_record.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;

// Loads digital IDs into an application from a settings record, compares the Sign dialog's list
// with the expected entries, and saves the record again. A second application then reads what the
// first one wrote, so that loading and saving must agree in both directions. The other test loads
// twice more into one application, to show that a record without a usable list doesn't clear the
// list it holds.
TEST(DigitalIdsRecord, TheSignDialogsIdsAreWrittenAndReadBack) {
  const Json ids = Json::parse(R"([{"email":"ada@example.org","expires":"2030-01-01","issuer":"CA","name":"Ada",)"
                               R"("path":"/keys/ada.p12"},{"email":"","expires":"2001-01-01","issuer":"CA",)"
                               R"("name":"Old","path":"/keys/old.p12","unusable":"expired"}])");
  App app{register_units};
  app.load_settings(Json{{"digital_ids", ids}}.dump());
  const std::vector<DigitalIdEntry> expected = {
      {"/keys/ada.p12", "Ada", "CA", "ada@example.org", "2030-01-01", std::nullopt},
      {"/keys/old.p12", "Old", "CA", "", "2001-01-01", std::string("expired")}};
  EXPECT_EQ(app.unit<SignDialogUnit>().ids(), expected);
  const Json written = Json::parse(test::saved_record(app));
  // The first ID has no "unusable" key, and the whole value is compared, so a missing reason must
  // be left out and not written as null.
  EXPECT_EQ(written["digital_ids"], ids);

  App read{register_units};
  read.load_settings(written.dump());
  EXPECT_EQ(read.unit<SignDialogUnit>().ids(), expected);
  EXPECT_EQ(test::saved_record(read), written.dump());
}

TEST(DigitalIdsRecord, ARecordWithoutIdsKeepsThoseHeld) {
  App app{register_units};
  app.load_settings(R"({"digital_ids":[{"path":"/k.p12","name":"K","issuer":"CA","email":"","expires":"2030"}]})");
  ASSERT_EQ(app.unit<SignDialogUnit>().ids().size(), 1u);
  // A value of the wrong type is treated like the missing key in the next record: neither replaces
  // the ID loaded first.
  app.load_settings(R"({"digital_ids":"none"})");
  app.load_settings("{}");
  EXPECT_EQ(app.unit<SignDialogUnit>().ids().size(), 1u);
}

}  // namespace
}  // namespace vl::desktop
