#include "readers/export_encoding.h"

#include <cassert>
#include <cstring>
#include <iterator>

namespace jahrtab {

namespace {

// The characters of Windows-1252's bytes 80 to 9F (the unassigned ones stand for themselves).
constexpr char32_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte-order marks.
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LeMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BeMark[] = {0xFE, 0xFF};

template <std::size_t N>
bool StartsWith(const unsigned char* bytes, std::size_t size, const unsigned char (&mark)[N]) {
  return size >= N && std::memcmp(bytes, mark, N) == 0;
}

// One UTF-8 sequence read from the front of some bytes.
struct Utf8Sequence {
  // The bytes it takes: the whole sequence when well formed, else its longest well-formed
  // beginning, at least the byte in front. 0 when the bytes end before it could be judged.
  std::size_t length;
  bool wellFormed;
  char32_t codePoint;  // when well formed
};

// The sequence at the front of `bytes` (`size` >= 1): a lead byte C2-F4 followed by the
// continuation bytes 80-BF it asks for, without overlong forms (E0 takes A0-BF second, F0 90-BF),
// surrogates (ED takes 80-9F) or code points above 10FFFF (F4 takes 80-8F).
Utf8Sequence ReadUtf8(const unsigned char* bytes, std::size_t size) {
  const unsigned lead = bytes[0];
  if (lead < 0x80) return {1, true, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == size) return {0, false, 0};
    const unsigned next = bytes[k];
    if (next < low || next > high) return {k, false, 0};
    codePoint = codePoint << 6 | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {length, true, codePoint};
}

bool IsSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}
bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

char Windows1252Of(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (std::size_t k = 0; k < std::size(kBytes80To9F); ++k) {
    if (kBytes80To9F[k] == codePoint) return static_cast<char>(0x80 + k);
  }
  return '?';
}

std::size_t ExportDecoder::Fill(InputFile& file, char* buffer, std::size_t capacity) {
  if (form_ == Form::Windows1252) return file.Read(buffer, capacity);
  assert(capacity >= kMinCapacity);
  for (;;) {
    std::size_t size = pendingSize_;
    std::memcpy(buffer, pending_, pendingSize_);
    pendingSize_ = 0;
    std::size_t got = file.Read(buffer + size, capacity - size);
    size += got;
    bool end = got == 0;
    std::size_t from = 0;
    if (form_ == Form::Unread) {
      // The marks and the zero bytes of UTF-16 are seen in the first four bytes.
      while (!end && size < 4) {
        got = file.Read(buffer + size, capacity - size);
        size += got;
        end = got == 0;
      }
      from = Recognise(reinterpret_cast<const unsigned char*>(buffer), size);
    }
    const std::size_t made = Transcode(buffer, from, size, end);
    // (A fill that brought only a cut sequence or a mark makes nothing yet: read on.)
    if (made > 0 || end) return made;
  }
}

std::size_t ExportDecoder::Recognise(const unsigned char* bytes, std::size_t size) {
  if (StartsWith(bytes, size, kUtf8Mark)) {
    form_ = Form::Utf8;
    return sizeof kUtf8Mark;
  }
  if (StartsWith(bytes, size, kUtf16LeMark)) {
    form_ = Form::Utf16Le;
    return sizeof kUtf16LeMark;
  }
  if (StartsWith(bytes, size, kUtf16BeMark)) {
    form_ = Form::Utf16Be;
    return sizeof kUtf16BeMark;
  }
  if (size >= 4 && bytes[0] != 0 && bytes[1] == 0 && bytes[2] != 0 && bytes[3] == 0) {
    form_ = Form::Utf16Le;
  } else if (size >= 4 && bytes[0] == 0 && bytes[1] != 0 && bytes[2] == 0 && bytes[3] != 0) {
    form_ = Form::Utf16Be;
  } else {
    form_ = Form::AsciiSoFar;
  }
  return 0;
}

std::size_t ExportDecoder::Transcode(char* buffer, std::size_t from, std::size_t size, bool end) {
  switch (form_) {
    case Form::Utf8:
      return TranscodeUtf8(buffer, 0, from, size, end);
    case Form::Utf16Le:
    case Form::Utf16Be:
      return TranscodeUtf16(buffer, from, size, end);
    case Form::AsciiSoFar:
      break;
    default:
      return size;
  }
  // Up to the first byte above 7F, Windows-1252 and UTF-8 are the same; that byte decides.
  std::size_t at = from;
  while (at < size && static_cast<unsigned char>(buffer[at]) < 0x80) ++at;
  if (at == size) return size;
  const Utf8Sequence first =
      ReadUtf8(reinterpret_cast<const unsigned char*>(buffer) + at, size - at);
  if (first.length == 0 && !end) {
    Carry(buffer + at, size - at);
    return at;
  }
  if (!first.wellFormed) {
    form_ = Form::Windows1252;
    return size;
  }
  form_ = Form::Utf8;
  return TranscodeUtf8(buffer, at, at, size, end);
}

std::size_t ExportDecoder::TranscodeUtf8(char* buffer, std::size_t out, std::size_t from,
                                         std::size_t size, bool end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
  std::size_t at = from;
  while (at < size) {
    if (bytes[at] < 0x80) {
      buffer[out++] = buffer[at++];
      continue;
    }
    const Utf8Sequence sequence = ReadUtf8(bytes + at, size - at);
    if (sequence.length == 0) {  // cut by the end of the bytes read
      if (!end) {
        Carry(buffer + at, size - at);
        return out;
      }
      buffer[out++] = '?';
      return out;
    }
    buffer[out++] = sequence.wellFormed ? Windows1252Of(sequence.codePoint) : '?';
    at += sequence.length;
  }
  return out;
}

std::size_t ExportDecoder::TranscodeUtf16(char* buffer, std::size_t from, std::size_t size,
                                          bool end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
  const bool littleEndian = form_ == Form::Utf16Le;
  const auto unitAt = [bytes, littleEndian](std::size_t at) -> char32_t {
    return littleEndian ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
  };
  std::size_t out = 0, at = from;
  while (at + 2 <= size) {
    const char32_t unit = unitAt(at);
    if (!IsSurrogate(unit)) {
      buffer[out++] = Windows1252Of(unit);
      at += 2;
      continue;
    }
    if (IsHighSurrogate(unit) && at + 4 > size && !end) break;  // its partner comes next fill
    // A pair is a character beyond U+FFFF, none of which Windows-1252 has; an unpaired
    // surrogate is malformed.
    const bool pair = IsHighSurrogate(unit) && at + 4 <= size && IsLowSurrogate(unitAt(at + 2));
    buffer[out++] = '?';
    at += pair ? 4 : 2;
  }
  if (at < size) {
    if (end) {
      buffer[out++] = '?';  // an odd last byte
    } else {
      Carry(buffer + at, size - at);
    }
  }
  return out;
}

void ExportDecoder::Carry(const char* from, std::size_t size) {
  assert(size <= sizeof pending_);
  std::memcpy(pending_, from, size);
  pendingSize_ = size;
}

}  // namespace jahrtab
