/*
 * Turns an Error into the one message shown to the user, by visiting its variant with one lambda
 * per kind.
 */
#include "ocr/error.hpp"

#include "base/overloaded.hpp"

namespace vl::ocr {

std::string Error::display() const {
  return std::visit(base::Overloaded{
                        [](const ModelsMissing&) {
                          // std::visit needs the same return type from each lambda, so the literal
                          // is wrapped: bare, it would return const char*.
                          return std::string(
                              "the text recognition models are not installed (reinstall Vellarin, or set "
                              "VELLARIN_MODELS to the folder that holds them)");
                        },
                        [](const Load& e) { return "loading " + e.path + ": " + e.message; },
                        [](const Recognition& e) { return "text recognition failed: " + e.message; },
                        [](const EmptyImage&) { return std::string("the image is empty"); },
                    },
                    kind);
}

}  // namespace vl::ocr
