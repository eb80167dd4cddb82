// The name new comments get when the user gave none reads in the
// interface's language.
#pragma once

#include <string>

namespace vl::desktop::i18n {
class Catalog;
}

namespace vl::desktop {

// An author that is "Guest" as `from` reads it becomes "Guest" as `to`
// reads it; any other name stays.
void put_default_author_in(std::string& author, const i18n::Catalog& from, const i18n::Catalog& to);

}  // namespace vl::desktop
