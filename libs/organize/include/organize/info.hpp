// The document information dictionary (the trailer's /Info): its text
// entries such as Title, Author, Subject and Keywords.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "organize/error.hpp"

namespace vl::organize {

// The entry (key without the slash) decoded as a text string; none when
// /Info, the entry or a string is missing.
std::optional<std::string> info_text(const cos::Document& document, std::string_view key);

// The standard spelling of key when it names one of the standard entries
// (Title, Author, Subject, Keywords, Creator, Producer, CreationDate,
// ModDate, Trapped) in any case; other keys as given, since an entry whose
// key differs in case is another entry that no reader shows.
std::string standard_info_key(std::string_view key);

// Sets the entry (under its standard spelling) to the text trimmed of white space, or removes it when
// nothing is left.
base::Status<Error> set_info_text(cos::Document& document, std::string_view key, std::string_view text);

// Sets (or without a value removes) one entry. An /Info object is updated
// in place; otherwise a set stores a new object (a copy of an /Info written
// into the trailer, or a new dictionary) and points the trailer at it, and
// a removal does nothing.
base::Status<Error> set_info_entry(cos::Document& document, std::string_view key, std::optional<cos::Object> value);

}  // namespace vl::organize
