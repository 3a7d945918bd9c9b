/*
 * Builds the German texts of failures and throws the two conversion failures. The raising helpers
 * record their caller's address and leave the place empty; further out, PlaceText turns a place
 * given since then into the line that RuntimeErrorText puts last. Nothing here keeps state between
 * calls.
 */
#include "vocabulary/failures.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// Adds only the opening quote, so `rest` has to begin with the closing one.
std::string ConversionMessage(std::string_view text, const char* rest) {
  std::string message = "'";
  message.append(text);
  message += rest;
  return message;
}

}  // namespace

// Inlined, __builtin_return_address(0) would name the caller's caller instead of the conversion.
__attribute__((noinline)) void RaiseNotReal(std::string_view text) {
  throw ConversionFailure{
      ConversionMessage(text, texts::kNotReal), __builtin_return_address(0), {}, std::string(text)};
}

__attribute__((noinline)) void RaiseNotInteger(std::string_view text) {
  throw ConversionFailure{ConversionMessage(text, texts::kNotInteger), __builtin_return_address(0)};
}

std::string FileFailureMessage(int code) {
  switch (code) {
    case windows_code::kFileNotFound:
      return texts::kFileNotFound;
    case windows_code::kInvalidName:
      return texts::kBadFileName;
    case windows_code::kTooManyOpenFiles:
      return texts::kTooManyOpen;
    case windows_code::kAccessDenied:
      return texts::kAccessDenied;
    default:
      // Codes named in windows_code but without a case land here too: kDiskFull ends in "112".
      return texts::kIoError + std::to_string(code);
  }
}

std::string PlaceText(const Place& place) {
  if (place.file.empty()) return {};
  std::string text = texts::kPlaceFile + place.file;
  if (place.line <= 0) return text;
  text += texts::kPlaceLine + std::to_string(place.line);
  if (place.field == 0) return text;
  text += texts::kPlaceField + std::to_string(place.field);
  if (!place.heading.empty()) text += " (" + place.heading + ")";
  return text;
}

std::string RuntimeErrorText(std::string_view className, std::string_view module,
                             const void* address, std::string_view message,
                             std::string_view placeText) {
  // 16 zero-padded hex digits and the terminator take 17 bytes.
  char where[32];
  std::snprintf(where, sizeof where, "%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(address));
  std::string text = texts::kRuntimeException;
  text.append(className);
  text += texts::kRuntimeInModule;
  text.append(module);
  text += texts::kRuntimeAt;
  text += where;
  text += ".\n";
  text.append(message);
  // The empty test comes first because back() on an empty view is undefined.
  if (!message.empty() && message.back() != '.') text += '.';
  if (!placeText.empty()) {
    text += '\n';
    text.append(placeText);
  }
  return text;
}

}  // namespace jahrtab
