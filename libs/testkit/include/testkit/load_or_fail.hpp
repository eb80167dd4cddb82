// Loads a file a test built, for tests whose subject is not loading: a file
// that does not load fails the test, which goes on with an empty document.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::testkit {

// Document::load of the bytes; on failure Document::new_document().
template <class Document>
Document load_or_fail(base::SharedBytes bytes) {
  auto loaded = Document::load(std::move(bytes));
  if (!loaded.ok()) {
    ADD_FAILURE() << "test document does not load: " << loaded.error().fmt();
    return Document::new_document();
  }
  return std::move(loaded).value();
}

}  // namespace vl::testkit
