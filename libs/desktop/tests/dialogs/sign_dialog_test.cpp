// The Sign dialog's rules without a window: new ID files (free names, never
// overwritten, private modes, a refused folder), the names the signed
// copy's save proposes, the new-ID form's checks in their order, the
// dialog's first step and choice, the options the engine signs with, the
// preview's lines, ID files made and opened with the signature library,
// and the placement drag's least size and clipping.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "desktop/digital_ids.hpp"
#include "dialogs/sign/digital_id_files.hpp"
#include "dialogs/sign/sign_state.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "tools/signature_place/signature_place_tool.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using sign_ui::NewIdForm;
using sign_ui::SignDialog;
using sign_ui::SignStep;

const std::vector<std::uint8_t> kBytes = {1, 2, 3, 4};

// Takes lstat, not stat, so a link reports its own mode instead of its target's. Masking with 0777
// leaves the permission bits alone, and a path that can't be read gives 0, which matches neither
// 0700 nor 0600 and so fails the checks below.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Called with a path alone it gives a usable entry; a second argument is the reason the entry
// can't be used.
DigitalIdEntry id(std::string path, std::optional<std::string> unusable = std::nullopt) {
  return {std::move(path), "name", "issuer", "", "2031.01.01", std::move(unusable)};
}

TEST(NewIdFile, TakesTheFirstFreeNameNeverOverwritesAndKeepsTheKeyPrivate) {
  testkit::ScratchDir scratch;
  // Neither folder level exists yet, so the first write has to make both of them.
  const fs::path folder = scratch / "state" / "Vellarin";
  auto first = write_new_id_file(folder, "Alice", kBytes);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), folder / "Alice.p12");
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(first.value()), 0600u);
  // The four bytes hold no zero, so building the expected string from a literal doesn't cut it
  // short.
  EXPECT_EQ(testkit::read_text(first.value()), std::string("\x01\x02\x03\x04"));
  // Alice.p12 comes from the first call and this one is put there by hand. The next call has to
  // pass both, and since counting starts at 2 it lands on "Alice 3.p12".
  std::ofstream(folder / "Alice 2.p12") << "taken";
  auto third = write_new_id_file(folder, "Alice", kBytes);
  ASSERT_TRUE(third.ok()) << third.error();
  EXPECT_EQ(third.value(), folder / "Alice 3.p12");
  EXPECT_EQ(testkit::read_text(folder / "Alice 2.p12"), "taken");
  // A link where a name would go is passed over, not followed.
  fs::create_symlink(scratch / "elsewhere", folder / "Bob.p12");
  auto past_link = write_new_id_file(folder, "Bob", kBytes);
  ASSERT_TRUE(past_link.ok()) << past_link.error();
  EXPECT_EQ(past_link.value(), folder / "Bob 2.p12");
  // The link's target never existed, and exists() follows links. Had the write gone through
  // Bob.p12, the target would be there now.
  EXPECT_FALSE(fs::exists(scratch / "elsewhere"));
}

TEST(NewIdFile, ALooseFolderIsTightenedAndALinkedOrFullFolderIsRefused) {
  testkit::ScratchDir scratch;
  const fs::path loose = scratch / "loose";
  fs::create_directory(loose);
  // Set explicitly because create_directory is subject to the umask; this makes the folder 0777
  // before the call narrows it to 0700.
  fs::permissions(loose, fs::perms::all);
  ASSERT_TRUE(write_new_id_file(loose, "Jane", kBytes).ok());
  EXPECT_EQ(mode_of(loose), 0700u);

  // The target is the folder that was just accepted and tightened, so the link itself is the one
  // reason left to refuse it.
  fs::create_symlink(loose, scratch / "linked");
  auto linked = write_new_id_file(scratch / "linked", "Jane", kBytes);
  ASSERT_FALSE(linked.ok());
  EXPECT_NE(linked.error().find("a symbolic link"), std::string::npos) << linked.error();

  const fs::path full = scratch / "full";
  fs::create_directory(full);
  std::ofstream(full / "X.p12") << "";
  // Together with X.p12 this takes 10000 names, the plain one and the numbers 2 to 10000, after
  // which the search gives up with an error instead of counting on.
  for (int n = 2; n <= 10000; ++n) std::ofstream(full / ("X " + std::to_string(n) + ".p12")) << "";
  auto none = write_new_id_file(full, "X", kBytes);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "no free file name for the digital ID");
  // Running out depends on the stem, not on how full the folder is: Y.p12 is free among the 10000
  // X files.
  EXPECT_TRUE(write_new_id_file(full, "Y", kBytes).ok());
}

TEST(DigitalIdNames, StemsSignedNamesAndTheFolder) {
  const std::pair<const char*, const char*> stems[] = {
      {"A/B", "A_B"}, {"  Jane  ", "Jane"}, {"Zo\u00eb Smith-Lee", "Zo\u00eb Smith-Lee"}, {"a.b:c", "a_b_c"}};
  // Slash, dot and colon each become an underscore and outer spaces go, while accents, hyphens and
  // inner spaces stay.
  for (const auto& [name, stem] : stems) EXPECT_EQ(id_file_stem(name), stem) << name;
  const std::pair<const char*, const char*> signed_names[] = {
      {"report.PDF", "report_signed.pdf"}, {"a.PDF.pdf", "a_signed.pdf"},   {"paper.pdf", "paper_signed.pdf"},
      {"notes.Pdf", "notes_signed.pdf"},   {"a:b?.pdf", "a_b__signed.pdf"}, {".pdf", "document_signed.pdf"}};
  // The extension goes whatever its case, and repeatedly: "a.PDF.pdf" loses both endings and
  // becomes "a_signed.pdf". When nothing is left before the extension, as with ".pdf", the stem is
  // "document".
  for (const auto& [name, expected] : signed_names) EXPECT_EQ(sign_ui::signed_file_name(name), expected) << name;

  // Stands in for the process environment, so the folder rule is tested without changing real
  // variables. The returned function holds its own copy of the map, which it needs because the
  // argument is gone by the time it is called.
  const auto env = [](std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
      const auto found = values.find(name);
      return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
  };
  EXPECT_EQ(digital_id_folder(env({{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}})), fs::path("/s/Vellarin"));
  // A relative XDG_STATE_HOME is ignored as if it were unset, and the folder falls back to
  // .local/state under HOME. With neither variable there is no folder at all, and no guess is
  // made.
  EXPECT_EQ(digital_id_folder(env({{"XDG_STATE_HOME", "rel"}, {"HOME", "/h"}})), fs::path("/h/.local/state/Vellarin"));
  EXPECT_EQ(digital_id_folder(env({})), std::nullopt);
}

TEST(NewIdForm, ChecksNameThenPasswordLengthThenTheRepeat) {
  struct Case {
    const char* name;
    const char* password;
    const char* repeat;
    std::optional<std::string_view> problem;
  };
  const Case cases[] = {
      {"   ", "abcdef", "abcdef", "Enter a name."},
      {"Jane", "abcde", "abcde", "The password must have at least 6 characters."},
      {"Jane", "abcdef", "abcdeg", "The passwords do not match."},
      // Six characters, twelve bytes.
      {"Jane", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", std::nullopt},
      {"", "abc", "x", "Enter a name."},
  };
  // The order shows in the last case, which breaks the three rules at once (empty name, three
  // characters, a different repeat) and still reports the name. Passwords are counted in
  // characters, so six accented letters are long enough.
  for (const Case& c : cases) {
    NewIdForm form;
    form.name = c.name;
    form.password = c.password;
    form.confirm_password = c.repeat;
    EXPECT_EQ(sign_ui::new_id_problem(form), c.problem) << c.name << " / " << c.password;
  }
}

TEST(SignDialogState, OpensOnConfigureWithoutIdsAndChoosesTheFirstUsableOne) {
  // With no IDs to choose from, the dialog skips the choice and starts on the form for a new one.
  const SignDialog empty = SignDialog::open(7, std::nullopt, std::nullopt, std::nullopt, {});
  EXPECT_EQ(empty.step, SignStep::Configure);
  EXPECT_TRUE(empty.new_id.create_new);
  EXPECT_EQ(sign_ui::key_id(empty.new_id.key_algorithm), "rsa2048");
  EXPECT_FALSE(empty.selected);
  EXPECT_EQ(empty.appearance, sign::SignatureAppearance{});

  const std::vector<DigitalIdEntry> third_usable = {id("/a", "no key"), id("/b", "expired"), id("/c")};
  // The entries at 0 and 1 carry a reason against them, so the choice falls on index 2. The 2
  // passed as an argument is the certification level, which merely happens to be equal.
  const SignDialog third = SignDialog::open(7, std::nullopt, std::nullopt, 2, third_usable);
  EXPECT_EQ(third.step, SignStep::Choose);
  EXPECT_EQ(third.selected, 2u);
  EXPECT_EQ(third.certify, 2);
  const SignDialog none =
      SignDialog::open(7, std::nullopt, std::nullopt, std::nullopt, std::vector<DigitalIdEntry>{id("/a", "no key")});
  // The step depends on whether the list has entries, not on whether they can be used: one
  // unusable ID still opens on Choose, with nothing selected.
  EXPECT_EQ(none.step, SignStep::Choose);
  EXPECT_FALSE(none.selected);
  EXPECT_EQ(sign_ui::key_id(9), "p256");
}

TEST(DigitalIdList, StoreEntriesGoAndTheSamePathReplacesInPlace) {
  std::vector<DigitalIdEntry> ids = {id("windows:ab12"), id("/a.p12"), id("keychain:x"), id("/b.p12")};
  // Entries whose path starts with "windows:" or "keychain:" are removed; the two file entries
  // keep their order.
  drop_store_ids(ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].path, "/a.p12");
  DigitalIdEntry again = id("/a.p12");
  again.name = "renamed";
  // Returns the index where the entry now stands. An equal path overwrites in place, giving 0 and
  // no growth; a new path is appended, giving 2, the size before the call.
  EXPECT_EQ(put_digital_id(ids, again), 0u);
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].name, "renamed");
  EXPECT_EQ(put_digital_id(ids, id("/c.p12")), 2u);
}

TEST(SignDialogState, OptionsLeaveOutBlankTextsAndPreviewFollowsTheSwitches) {
  // The placement carries both the page index and the rectangle, and having one is what makes the
  // signature visible.
  SignDialog dialog = SignDialog::open(1, sign_ui::SignaturePlacement{2, {10, 20, 210, 80}}, std::nullopt, 3, {});
  dialog.reason = "  Approved  ";
  dialog.location = " \t ";
  const sign::pdf::SignOptions options = sign_ui::sign_options(dialog);
  EXPECT_EQ(options.reason, "Approved");
  // A text of blanks counts as not given, so the signature gets no location instead of an empty
  // one.
  EXPECT_EQ(options.location, std::nullopt);
  EXPECT_EQ(options.page_index, 2u);
  ASSERT_TRUE(options.rect);
  EXPECT_EQ(*options.rect, (sign::pdf::Rect{10, 20, 210, 80}));
  EXPECT_EQ(options.certification, 3);
  EXPECT_TRUE(dialog.visible());

  sign::SignatureAppearance look;
  look.show_reason = true;
  // Name and date appear without being switched on here, so they are on by default; the reason had
  // to be asked for.
  EXPECT_EQ(sign_ui::preview_lines(look, "Ann", "  Approved ", ""),
            "Digitally signed by Ann\nReason: Approved\nDate: (the signing time)");
  look.show_labels = false;
  // Without labels the values stand alone, and a blank reason drops its whole line instead of
  // leaving an empty one.
  EXPECT_EQ(sign_ui::preview_lines(look, "Ann", "   ", ""), "Ann\n(the signing time)");
  look.show_name = false;
  EXPECT_EQ(sign_ui::preview_lines(look, "Ann", "", ""), "(the signing time)");
}

TEST(DigitalIdFiles, ANewIdOpensWithItsPasswordOnlyAndBadFilesSayWhy) {
  testkit::ScratchDir scratch;
  NewIdForm form;
  form.name = " Test Signer ";
  form.email = "test@example.org";
  form.country = "DE";
  form.password = form.confirm_password = "secret1";
  form.key_algorithm = 3;  // P-256: quick to make
  // Midnight UTC on 1 January 2026. Passing the time in fixes the expiry checked below, five years
  // later, whatever day the test runs.
  constexpr std::int64_t kJan2026 = 1767225600;
  auto made = sign_ui::create_id_file(form, scratch / "ids", kJan2026);
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(made.value().path, (scratch / "ids" / "Test Signer.p12").string());
  EXPECT_EQ(made.value().name, "Test Signer");
  // The issuer equals the name because the certificate is signed with its own key.
  EXPECT_EQ(made.value().issuer, "Test Signer");
  EXPECT_EQ(made.value().email, "test@example.org");
  EXPECT_EQ(made.value().expires, "2031.01.01");
  // The same form again makes a second file beside the first, following the numbering of
  // write_new_id_file.
  auto second = sign_ui::create_id_file(form, scratch / "ids", kJan2026);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().path, (scratch / "ids" / "Test Signer 2.p12").string());

  auto opened = sign_ui::open_id_file(made.value().path, "secret1");
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value().certificate.display_name(), "Test Signer");
  auto wrong = sign_ui::open_id_file(made.value().path, "secret2");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "The password is incorrect.");

  std::ofstream(scratch / "corrupt.p12") << "not a PKCS #12 file";
  EXPECT_FALSE(sign_ui::open_id_file(scratch / "corrupt.p12", "x").ok());
  {
    std::ofstream big(scratch / "big.p12", std::ios::binary);
    // Ten MiB, well past the 1 MB limit, so the answer is about the size and not about the
    // contents or the password.
    big << std::string(10 * 1024 * 1024, '\0');
  }
  auto too_big = sign_ui::open_id_file(scratch / "big.p12", "x");
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error(), (scratch / "big.p12").string() + ": larger than 1 MB, so no digital ID");
  auto missing = sign_ui::open_id_file(scratch / "none.p12", "x");
  ASSERT_FALSE(missing.ok());
  // Just the path and the colon are compared; the reason after them is left open.
  EXPECT_TRUE(missing.error().starts_with((scratch / "none.p12").string() + ": ")) << missing.error();

  // The repeat still holds the longer password, so this breaks the length rule and the match rule
  // together, and the length is reported first. Both fields are set again below, so that the
  // absent folder is the sole problem left.
  form.password = "short";
  auto refused = sign_ui::create_id_file(form, scratch / "ids", kJan2026);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "The password must have at least 6 characters.");
  form.password = form.confirm_password = "secret1";
  auto no_folder = sign_ui::create_id_file(form, std::nullopt, kJan2026);
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error(), "There is no folder to save the digital ID in.");
}

TEST(SignaturePlacement, TooSmallDragsPlaceNothingAndTheRectangleIsHeldToThePage) {
  const std::array<float, 4> page = {100, 100, 712, 892};
  // The drag is 7.9 wide and 40 high: one short side is enough to refuse it. Exactly 8 by 8
  // passes, so the limit is inclusive.
  EXPECT_FALSE(signature_place::large_enough(signature_place::dragged({200, 200}, {207.9f, 240}, page)));
  EXPECT_FALSE(signature_place::large_enough(signature_place::dragged({200, 200}, {200, 200}, page)));
  EXPECT_TRUE(signature_place::large_enough(signature_place::dragged({200, 200}, {208, 208}, page)));
  // Dragged up and left past the page's corner: held to it.
  EXPECT_EQ(signature_place::dragged({300, 300}, {20, 50}, page), (std::array<float, 4>{100, 100, 300, 300}));
  // The far corner is held in the same way: 900 becomes 712 and 1000 becomes 892, while the start
  // inside the page stays put.
  EXPECT_EQ(signature_place::dragged({600, 800}, {900, 1000}, page), (std::array<float, 4>{600, 800, 712, 892}));
}

}  // namespace
}  // namespace vl::desktop
