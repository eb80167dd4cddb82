/*
 * Checks the lookups between keys, their names and their numeric codes. Several spellings may lead
 * to one key, but key_name gives back a single name, so only that spelling survives a round trip.
 */
#include "shell/key.hpp"

#include <gtest/gtest.h>

namespace vl::shell {
namespace {

TEST(KeyNames, NamesAutomationUsesAreKnown) {
  const std::pair<const char*, Key> rows[] = {
      {"A", Key::A},
      {"Z", Key::Z},
      {"0", Key::Num0},
      {"Num9", Key::Num9},
      {"F1", Key::F1},
      {"F5", Key::F5},
      {"F20", Key::F20},
      {"ArrowDown", Key::ArrowDown},
      {"ArrowUp", Key::ArrowUp},
      {"Enter", Key::Enter},
      {"Escape", Key::Escape},
      {"Tab", Key::Tab},
      {"Backspace", Key::Backspace},
      {"Space", Key::Space},
      {"Insert", Key::Insert},
      {"Delete", Key::Delete},
      {"Home", Key::Home},
      {"End", Key::End},
      {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown},
      // Punctuation by name and by the character, as shortcuts write it.
      {"Comma", Key::Comma},
      {",", Key::Comma},
      {".", Key::Period},
      {"-", Key::Minus},
      {"=", Key::Equals},
      {"[", Key::OpenBracket},
      {"]", Key::CloseBracket},
      {"\\", Key::Backslash},
      {"`", Key::Backtick},
  };
  for (const auto& [name, key] : rows) {
    EXPECT_EQ(key_from_name(name), key) << name;
  }
}

TEST(KeyNames, NamesAreCaseSensitiveAndRoundTrip) {
  EXPECT_FALSE(key_from_name("enter"));
  EXPECT_FALSE(key_from_name("a"));
  EXPECT_FALSE(key_from_name(""));
  for (const char* name : {"A", "Enter", "PageDown", "F12", "0"}) {
    // The lookup is dereferenced unchecked, so each name listed must be a known one. A digit's own
    // name is the bare "0", though "Num9" is accepted as well.
    EXPECT_EQ(key_name(*key_from_name(name)), name);
  }
  EXPECT_EQ(key_name(*key_from_name(",")), "Comma");  // the name, not the character
  // The whole text must match; a known character repeated is no name.
  EXPECT_FALSE(key_from_name(",,"));
  EXPECT_EQ(key_from_code(267), Key::PageDown);
  EXPECT_FALSE(key_from_code(-1));
}

}  // namespace
}  // namespace vl::shell
