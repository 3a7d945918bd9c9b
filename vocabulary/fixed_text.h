// Texts of a fixed capacity, as the rows hold dates, times and kinds.
//
// Given: a text.
// Returns: the text exactly as it was read, cut to the capacity, never padded.
// Fails: never (a longer text is cut, not refused).
//
// A row so holds its texts in its own bytes, with no allocation, and every byte of them is set
// (zeros behind the text), so that no comparison of a row meets an undefined byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace jahrtab {

// A text of at most N characters. Assigning a longer text keeps its first N characters; a
// shorter text keeps its own length (no padding).
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t kCapacity = N;

  char chars[N];
  std::uint8_t length;  // not cleared: every row is filled before it is read

  FixedText() = default;
  FixedText(std::string_view text) { Assign(text); }  // NOLINT: texts convert implicitly
  FixedText(const char* text) { Assign(text); }       // NOLINT
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  FixedText& operator=(const char* text) { return *this = std::string_view(text); }
  // Fills all N characters (zeros behind the text), so that no comparison ever meets an
  // undefined byte: a text of N characters or more at once (its first N), a shorter one byte by
  // byte (for a few characters that costs less than the calls of memcpy and memset; and a copy
  // made in between and read as a block would wait for its byte stores).
  void Assign(std::string_view text) {
    if (text.size() >= N) {
      length = N;
      std::memcpy(chars, text.data(), N);
      return;
    }
    length = static_cast<std::uint8_t>(text.size());
    for (std::size_t k = 0; k < N; ++k) chars[k] = k < text.size() ? text[k] : '\0';
  }
  std::string_view View() const { return std::string_view(chars, length); }
  // The first character, or 0 for the empty text.
  char First() const { return length ? chars[0] : '\0'; }
};

using DateText = FixedText<10>;  // dd.mm.yyyy as exported; "--.--.----" for none
using TimeText = FixedText<5>;   // hh:mm as exported; "--:--" for none
using KindText = FixedText<2>;   // the kind of a satellite phenomenon

inline constexpr char kNoDate[] = "--.--.----";
inline constexpr char kNoTime[] = "--:--";

}  // namespace jahrtab
