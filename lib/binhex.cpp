#include "binhex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cpu_features.h"
#include "file_names.h"
#include "line_reader.h"
#include "output_file.h"
#include "recognizer.h"
#include "sextets.h"

namespace brevex {
namespace {

constexpr char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr unsigned char kSkip = 0xFE; // CR, LF and blank between characters
constexpr unsigned char kStop = 0xFF; // anything else ends the text

constexpr std::array<unsigned char, 256> MakeValues() {
  std::array<unsigned char, 256> t{};
  for (auto &v : t) v = kStop;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  t['\r'] = t['\n'] = t[' '] = kSkip;
  return t;
}
constexpr auto kValue = MakeValues();

// Slicing tables: kCrc[k][b] is the CRC of byte b followed by k zero bytes.
constexpr std::array<std::array<uint16_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<uint16_t, 256>, 8> t{};
  for (int i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i << 8);
    for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
    t[0][i] = c;
  }
  for (int k = 1; k < 8; ++k)
    for (int i = 0; i < 256; ++i) t[k][i] = static_cast<uint16_t>((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
  return t;
}
constexpr auto kCrc = MakeCrcTables();

constexpr SextetAlphabet kSextets = MakeSextetAlphabet(kAlphabet);

BinHexPath gPath = BinHexPath::Best;

#if defined(__x86_64__)

// Copies the literal bytes from p (none repeats the byte before it, p[-1] included, and none is
// the run marker 0x90) into out, 64 bytes a step, as many as there are up to min(n, room).
__attribute__((target("avx512f,avx512bw,bmi"))) size_t CopyLiteralsWide(const unsigned char *p, size_t n,
                                                                        unsigned char *out, size_t room) {
  const __m512i marker = _mm512_set1_epi8(static_cast<char>(0x90));
  const size_t limit = std::min(n, room);
  size_t j = 0;
  while (j < limit) {
    const size_t len = std::min<size_t>(64, limit - j);
    const __mmask64 in = len == 64 ? ~__mmask64(0) : (__mmask64(1) << len) - 1;
    const __m512i x = _mm512_maskz_loadu_epi8(in, p + j), before = _mm512_maskz_loadu_epi8(in, p + j - 1);
    const __mmask64 hit = (_mm512_cmpeq_epi8_mask(x, before) | _mm512_cmpeq_epi8_mask(x, marker)) & in;
    const size_t take = hit != 0 ? static_cast<size_t>(_tzcnt_u64(hit)) : len;
    _mm512_mask_storeu_epi8(out + j, take == 64 ? ~__mmask64(0) : (__mmask64(1) << take) - 1, x);
    j += take;
    if (hit != 0) break;
  }
  return j;
}

// The CRC as a 32-bit one over x^16 times its polynomial (whose remainders are the 16-bit ones
// times x^16): x^k mod that polynomial, for folding.
constexpr uint64_t FoldConstant(int k) {
  uint64_t r = 1;
  for (int i = 0; i < k; ++i) {
    r <<= 1;
    if (r >> 32) r ^= 0x110210000ull;
  }
  return r;
}

#define KESTRUN_CLMUL __attribute__((target("pclmul,ssse3")))

// x (the bits of 16 bytes, the first byte highest) times x^(64 + distance) and x^distance (the
// constants), reduced to 96 bits that stand for it a distance further on.
KESTRUN_CLMUL inline __m128i Fold(__m128i x, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x11), _mm_clmulepi64_si128(x, constants, 0x00));
}

KESTRUN_CLMUL inline __m128i Block16(const unsigned char *p) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), reverse);
}

constexpr long long kBy576 = FoldConstant(576), kBy512 = FoldConstant(512), kBy192 = FoldConstant(192),
                    kBy128 = FoldConstant(128);

// The four lanes folded into one and the blocks from i on after it, down to 16 bytes' worth in
// out for the table to finish.
KESTRUN_CLMUL inline void FoldRest(__m128i x0, __m128i x1, __m128i x2, __m128i x3, const unsigned char *p, size_t i,
                                   size_t blocks, unsigned char out[16]) {
  const __m128i by16 = _mm_set_epi64x(kBy192, kBy128);
  __m128i x = _mm_xor_si128(Fold(x0, by16), x1);
  x = _mm_xor_si128(Fold(x, by16), x2);
  x = _mm_xor_si128(Fold(x, by16), x3);
  for (; i < blocks; ++i) x = _mm_xor_si128(Fold(x, by16), Block16(p + 16 * i));
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(x, reverse));
}

// The CRC of whole 16-byte blocks, four folded side by side, at least 64 bytes; the last 16
// bytes' worth is left in out for the table to finish.
KESTRUN_CLMUL void CrcFold(uint16_t crc, const unsigned char *p, size_t blocks, unsigned char out[16]) {
  const __m128i by64 = _mm_set_epi64x(kBy576, kBy512);
  // The CRC so far goes into the first two bytes.
  __m128i x0 = _mm_xor_si128(Block16(p), _mm_set_epi64x(static_cast<long long>(uint64_t{crc} << 48), 0));
  __m128i x1 = Block16(p + 16), x2 = Block16(p + 32), x3 = Block16(p + 48);
  size_t i = 4;
  for (; i + 4 <= blocks; i += 4) {
    const unsigned char *q = p + 16 * i;
    x0 = _mm_xor_si128(Fold(x0, by64), Block16(q));
    x1 = _mm_xor_si128(Fold(x1, by64), Block16(q + 16));
    x2 = _mm_xor_si128(Fold(x2, by64), Block16(q + 32));
    x3 = _mm_xor_si128(Fold(x3, by64), Block16(q + 48));
  }
  FoldRest(x0, x1, x2, x3, p, i, blocks, out);
}

// CrcFold with the four lanes in one 512-bit register.
__attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3"))) void
CrcFoldWide(uint16_t crc, const unsigned char *p, size_t blocks, unsigned char out[16]) {
  const __m512i by64 = _mm512_set_epi64(kBy576, kBy512, kBy576, kBy512, kBy576, kBy512, kBy576, kBy512);
  const __m512i reverse = _mm512_set4_epi32(0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f);
  __m512i x = _mm512_xor_si512(_mm512_shuffle_epi8(_mm512_loadu_si512(p), reverse),
                               _mm512_set_epi64(0, 0, 0, 0, 0, 0, static_cast<long long>(uint64_t{crc} << 48), 0));
  size_t i = 4;
  for (; i + 4 <= blocks; i += 4) {
    const __m512i next = _mm512_shuffle_epi8(_mm512_loadu_si512(p + 16 * i), reverse);
    x = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, by64, 0x11), _mm512_clmulepi64_epi128(x, by64, 0x00),
                                  next, 0x96);
  }
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, x);
  FoldRest(lanes[0], lanes[1], lanes[2], lanes[3], p, i, blocks, out);
}

// Where DecodeWide left a group partly used: its bytes and the first one not yet taken.
struct HeldGroup {
  bool held = false;
  unsigned char bytes[3];
  int pos = 0;
};

#define KESTRUN_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

// The 6-bit values of a stretch of text, line breaks and blanks squeezed out, and where each
// 64-character step's values begin, so that a count of values maps back to the text.
struct Squeezed {
  static constexpr size_t kSteps = 64;
  alignas(64) unsigned char values[kSteps * 64 + 64];
  uint64_t valid[kSteps];  // the step's characters that are values
  uint32_t before[kSteps]; // values of the steps before it
  size_t steps = 0, count = 0;
  bool ended = false; // a character that ends the text was met

  // The characters up to the count-th value (count >= 1), from the stretch's start.
  KESTRUN_WIDE size_t Through(size_t count) const {
    size_t i = steps - 1;
    while (before[i] >= count) --i;
    return 64 * i + _tzcnt_u64(_pdep_u64(uint64_t{1} << (count - before[i] - 1), valid[i])) + 1;
  }
};

// The first 128 entries of the character values with 64 for CR, LF and blank.
constexpr std::array<unsigned char, 128> MakeWideValues() {
  std::array<unsigned char, 128> t{};
  for (int i = 0; i < 128; ++i) t[i] = kValue[i] == kSkip ? 64 : kValue[i];
  return t;
}
alignas(64) constexpr auto kWideValue = MakeWideValues();

// Squeezes the text from p, up to kSteps steps, end or a character that ends the text.
KESTRUN_WIDE void Squeeze(const unsigned char *p, const unsigned char *end, Squeezed &sq) {
  const __m512i lo = _mm512_load_si512(kWideValue.data()), hi = _mm512_load_si512(kWideValue.data() + 64);
  const __m512i sixtyFour = _mm512_set1_epi8(64), high = _mm512_set1_epi8(static_cast<char>(0x80));
  size_t count = 0, i = 0;
  sq.ended = false;
  for (; i < Squeezed::kSteps && p < end; ++i, p += 64) {
    const size_t avail = static_cast<size_t>(end - p);
    const __mmask64 in = avail >= 64 ? ~__mmask64(0) : (__mmask64(1) << avail) - 1;
    const __m512i chars = _mm512_maskz_loadu_epi8(in, p);
    // Bytes from 0x80 on keep their high bit: they end the text like the other non-values.
    const __m512i values = _mm512_ternarylogic_epi32(_mm512_permutex2var_epi8(lo, chars, hi), chars, high, 0xF8);
    __mmask64 valid = _mm512_cmplt_epu8_mask(values, sixtyFour);
    const __mmask64 other = _mm512_cmpgt_epu8_mask(values, sixtyFour) & in;
    if (other != 0) valid &= (other & (0 - other)) - 1; // only what comes before it
    sq.valid[i] = valid;
    sq.before[i] = static_cast<uint32_t>(count);
    _mm512_storeu_si512(sq.values + count, _mm512_maskz_compress_epi8(valid, values));
    count += static_cast<size_t>(_mm_popcnt_u64(valid));
    if (other != 0) {
      sq.ended = true;
      ++i;
      break;
    }
  }
  sq.steps = i;
  sq.count = count;
}

// Run-length coded bytes of the 6-bit text at cursor into out, up to room bytes: the text
// squeezed a stretch at a time, then sixteen groups of four values to 48 bytes a step; literal
// stretches are stored whole, runs expanded. Stops before a character that ends the text and
// where the window has fewer than four values left. Anything the byte path must decide (a run
// marker whose count lies beyond the step, a run with no byte before it or longer than the room
// left) is left to it in held, the cursor just past that group. last is the byte before (-1:
// none); the byte last written is the byte before for what follows.
KESTRUN_WIDE size_t DecodeWide(const unsigned char *&cursor, const unsigned char *end, unsigned char *out, size_t room,
                               int last, HeldGroup &held) {
  const __m512i marker = _mm512_set1_epi8(static_cast<char>(0x90));
  const __m512i pairs = _mm512_set1_epi32(0x01400140), words = _mm512_set1_epi32(0x00011000);
  // Byte 3i + j of the output is byte 2 - j of the 32-bit lane i.
  const __m512i gather = _mm512_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 61, 62, 56, 57, 58, 52, 53,
                                         54, 48, 49, 50, 44, 45, 46, 40, 41, 42, 36, 37, 38, 32, 33, 34, 28, 29, 30, 24,
                                         25, 26, 20, 21, 22, 16, 17, 18, 12, 13, 14, 8, 9, 10, 4, 5, 6, 0, 1, 2);
  const __mmask64 all = ~__mmask64(0);
  const __m512i iota =
      _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                      39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                      15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  Squeezed sq;
  const unsigned char *p = cursor;
  size_t n = 0;
  while (n < room && end - p >= 4) {
    Squeeze(p, end, sq);
    const size_t groups = sq.count / 4;
    if (groups == 0) break;
    size_t taken = groups;
    for (size_t g = 0; g < groups; g += 16) {
      const size_t k = std::min<size_t>(16, groups - g), raw = 3 * k;
      const __mmask64 rawMask = (__mmask64(1) << raw) - 1;
      const __m512i packed = _mm512_maskz_loadu_epi8(k == 16 ? all : (__mmask64(1) << (4 * k)) - 1, sq.values + 4 * g);
      const __m512i bytes =
          _mm512_maskz_permutexvar_epi8(all, gather, _mm512_madd_epi16(_mm512_maddubs_epi16(packed, pairs), words));
      const __mmask64 marks = _mm512_cmpeq_epi8_mask(bytes, marker) & rawMask;
      // Where no marker is there, or each is 0x90 0x00 (a literal 0x90) and not the step's last
      // byte, the 0x00s are dropped and the rest stored: one compress, no branch per marker.
      const __mmask64 counts = (marks << 1) & rawMask;
      if ((marks >> (raw - 1)) == 0 && (counts & ~_mm512_testn_epi8_mask(bytes, bytes)) == 0 && room - n >= raw) {
        const size_t kept = raw - static_cast<size_t>(_mm_popcnt_u64(counts));
        _mm512_mask_storeu_epi8(out + n, _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(kept)),
                                _mm512_maskz_compress_epi8(rawMask & ~counts, bytes));
        n += kept;
        continue;
      }
      alignas(64) unsigned char b[64];
      _mm512_store_si512(b, bytes);
      size_t r = 0;
      bool stop = false;
      while (r < raw) {
        const uint64_t ahead = marks >> r;
        const size_t next = ahead != 0 ? r + _tzcnt_u64(ahead) : raw; // the next marker
        const size_t take = std::min(next - r, room - n);
        // Bytes r.. moved to the front, take of them stored.
        const __m512i from = _mm512_add_epi8(iota, _mm512_set1_epi8(static_cast<char>(r)));
        _mm512_mask_storeu_epi8(out + n, _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(take)),
                                _mm512_maskz_permutexvar_epi8(all, from, bytes));
        n += take;
        r += take;
        if (r < next) {
          stop = true; // the room is full
          break;
        }
        if (r == raw) break;
        if (r + 1 == raw || n == room) {
          stop = true;
          break;
        }
        const unsigned count = b[r + 1];
        if (count == 0) {
          out[n++] = 0x90;
        } else if (count > 1) {
          const int before = n > 0 ? out[n - 1] : last;
          if (before < 0 || room - n < count - 1) {
            stop = true;
            break;
          }
          std::memset(out + n, before, count - 1);
          n += count - 1;
        }
        r += 2;
      }
      if (stop) {
        held.held = true;
        std::memcpy(held.bytes, b + r / 3 * 3, 3);
        held.pos = static_cast<int>(r % 3);
        taken = g + r / 3 + 1;
        break;
      }
    }
    p += sq.Through(4 * taken);
    if (held.held) break;
  }
  cursor = p;
  return n;
}

#endif

inline uint16_t CrcByte(uint16_t crc, unsigned char b) {
  return static_cast<uint16_t>((crc << 8) ^ kCrc[0][((crc >> 8) ^ b) & 0xFF]);
}

bool IsBanner(const char *line, size_t length) { return length >= 10 && std::memcmp(line, "(This file", 10) == 0; }

// Bit 7 of each byte of x set where x's byte is zero; the lowest set bit is exact.
inline uint64_t ZeroBytes(uint64_t x) { return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull; }

// How many of p[0..n) are written as they stand after a byte last (-1: none): none repeats the
// byte before it and none is the run marker 0x90.
size_t LiteralSpan(const unsigned char *p, size_t n, int last) {
  if (n == 0 || p[0] == last || p[0] == 0x90) return 0;
  size_t i = 1;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t x, before;
      std::memcpy(&x, p + i, 8);
      std::memcpy(&before, p + i - 1, 8);
      uint64_t hit = ZeroBytes(x ^ before) | ZeroBytes(x ^ 0x9090909090909090ull);
      if (hit != 0) return i + static_cast<size_t>(std::countr_zero(hit)) / 8;
    }
  }
  while (i < n && p[i] != p[i - 1] && p[i] != 0x90) ++i;
  return i;
}

// Run-length coding, 6-bit packing and 64-character lines of the writer.
class Writer {
public:
  explicit Writer(BufferedWriter &out)
      : out_(out), block_(gPath != BinHexPath::Plain), wide_(gPath == BinHexPath::Best && CanPackLinesWide()) {}

  void Begin() {
    out_.append("(This file must be converted with BinHex 4.0)\r\n:");
    column_ = 1; // the ":" opens the first line
  }

  void Put(unsigned char b) {
    if (b == last_) {
      if (++count_ == 254) { // 255 in all
        Emit(0x90);
        Emit(0xFF);
        last_ = -1;
        count_ = 0;
      }
      return;
    }
    EmitRun();
    Emit(b);
    if (b == 0x90) {
      Emit(0x00);
      last_ = -1;
    } else {
      last_ = b;
    }
    count_ = 0;
  }

  void PutBlock(const unsigned char *p, size_t n) {
    if (!block_) {
      for (size_t i = 0; i < n; ++i) Put(p[i]);
      return;
    }
#if defined(__x86_64__)
    if (wide_) {
      PutBlockWide(p, n);
      return;
    }
#endif
    size_t i = 0;
    while (i < n) {
      size_t literal = 0;
      if (count_ == 0) literal = LiteralSpan(p + i, n - i, last_);
      if (literal == 0) {
        Put(p[i++]);
        continue;
      }
      last_ = p[i + literal - 1];
      while (literal > 0) {
        size_t take = std::min(literal, kRaw - raw_);
        std::memcpy(buffer_ + raw_, p + i, take);
        raw_ += take;
        i += take;
        literal -= take;
        if (raw_ == kRaw) Pack(false);
      }
    }
  }

  void Finish() {
    EmitRun();
    count_ = 0;
    Pack(true);
    out_.append(":\r\n", 3);
  }

private:
  static constexpr size_t kRaw = 48 * 1024;

#if defined(__x86_64__)
  // Literal stretches copied straight into the buffer as they are found; a byte that repeats
  // the one before, a marker, and any byte that follows other than a literal one go by Put.
  void PutBlockWide(const unsigned char *p, size_t n) {
    size_t i = 0;
    while (i < n) {
      if (i == 0 || count_ != 0 || last_ != p[i - 1]) {
        Put(p[i++]);
        continue;
      }
      const size_t room = kRaw - raw_, got = CopyLiteralsWide(p + i, n - i, buffer_ + raw_, room);
      raw_ += got;
      i += got;
      if (got > 0) last_ = p[i - 1];
      if (raw_ == kRaw) Pack(false);
      else if (i < n) Put(p[i++]); // the byte that ended the stretch
    }
  }
#endif

  void Emit(unsigned char b) {
    buffer_[raw_++] = b;
    if (raw_ >= kRaw) Pack(false);
  }

  void EmitRun() {
    if (count_ >= 4) {
      Emit(0x90);
      Emit(static_cast<unsigned char>(count_ + 1));
    } else {
      for (uint32_t i = 0; i < count_; ++i) Emit(static_cast<unsigned char>(last_));
    }
  }

  void Pack(bool final) {
    size_t whole = raw_ / 3 * 3;
    size_t n = 0, i = 0;
    if (wide_) {
      PackLinesWide(buffer_, whole / 48, {48, false, false}, kAlphabet, chars_);
      i = whole / 48 * 48;
      n = whole / 48 * 64;
    }
    PackGroups(buffer_ + i, (whole - i) / 3, kSextets, chars_ + n);
    n += (whole - i) / 3 * 4;
    size_t rest = raw_ - whole;
    if (final && rest > 0) {
      unsigned b0 = buffer_[whole], b1 = rest > 1 ? buffer_[whole + 1] : 0;
      chars_[n++] = kAlphabet[b0 >> 2];
      chars_[n++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
      if (rest > 1) chars_[n++] = kAlphabet[(b1 & 15) << 2];
      rest = 0;
    }
    for (size_t i = 0; i < rest; ++i) buffer_[i] = buffer_[whole + i];
    raw_ = rest;
    WriteChars(chars_, n);
  }

  // Lines of 64 characters, straight into the output's buffer.
  void WriteChars(const char *p, size_t n) {
    char *const start = out_.reserve(n + 2 * (n / 64 + 1));
    char *o = start;
    while (n > 0) {
      if (column_ == 0 && n >= 64) {
        std::memcpy(o, p, 64);
        std::memcpy(o + 64, "\r\n", 2);
        o += 66;
        p += 64;
        n -= 64;
        continue;
      }
      size_t take = std::min(n, static_cast<size_t>(64 - column_));
      std::memcpy(o, p, take);
      o += take;
      p += take;
      n -= take;
      column_ += static_cast<int>(take);
      if (column_ == 64) {
        std::memcpy(o, "\r\n", 2);
        o += 2;
        column_ = 0;
      }
    }
    out_.commit(static_cast<size_t>(o - start));
  }

  BufferedWriter &out_;
  bool block_;
  bool wide_; // packing by AVX-512 VBMI
  int column_ = 0;
  int last_ = -1;
  uint32_t count_ = 0;
  size_t raw_ = 0;
  unsigned char buffer_[kRaw + 8];
  char chars_[kRaw / 3 * 4 + 8];
};

} // namespace

void UseBinHexPath(BinHexPath path) { gPath = path; }

namespace {

uint16_t TableCrc(uint16_t crc, const unsigned char *p, size_t size) {
  while (size >= 8) {
    crc = static_cast<uint16_t>(kCrc[7][p[0] ^ (crc >> 8)] ^ kCrc[6][p[1] ^ (crc & 0xFF)] ^ kCrc[5][p[2]] ^
                                kCrc[4][p[3]] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]]);
    p += 8;
    size -= 8;
  }
  while (size-- > 0) crc = CrcByte(crc, *p++);
  return crc;
}

} // namespace

uint16_t BinHexCrc(uint16_t crc, const void *data, size_t size) {
  const unsigned char *p = static_cast<const unsigned char *>(data);
#if defined(__x86_64__)
  static const bool clmul = cpu::Clmul(), wideClmul = cpu::WideClmul();
  if (size >= 64 && clmul && gPath == BinHexPath::Best) {
    // The folded blocks stand for 16 bytes of the same CRC; the rest goes by the table.
    unsigned char folded[16];
    if (wideClmul) CrcFoldWide(crc, p, size / 16, folded);
    else CrcFold(crc, p, size / 16, folded);
    return TableCrc(TableCrc(0, folded, 16), p + size / 16 * 16, size % 16);
  }
#endif
  return TableCrc(crc, p, size);
}

void BinHexReader::Reset() {
  crc_ = 0;
  groupPos_ = groupLength_ = 0;
  ended_ = false;
  last_ = -1;
  repeats_ = 0;
}

int BinHexReader::DetectFormat(ByteInput &in, const char *line, size_t length) {
  if (!IsBanner(line, length)) return 0;
  SearchMemo &memo = *in.search;
  uint64_t start = in.tell();
  bool known = memo.from <= start && start <= memo.found;
  if (known && !in.seek(memo.found)) known = false;
  if (!known) memo.from = start;
  bool lineStart = true;
  for (;;) {
    int c = in.get();
    if (c < 0) {
      memo.found = in.tell();
      return -1;
    }
    if (lineStart && (c == ':' || c == '#')) {
      in.unget();
      memo.found = in.tell();
      if (c == '#') {
        flavour_ = 2;
        return 2;
      }
      in.get();
      flavour_ = 1;
      return 1;
    }
    lineStart = c == '\r' || c == '\n';
  }
}

int BinHexReader::ReadChar(ByteInput &in) {
  for (;;) {
    int c = in.get();
    if (c < 0) return -1;
    unsigned char v = kValue[static_cast<unsigned char>(c)];
    if (v == kSkip) continue;
    return v < 64 ? v : -1;
  }
}

int BinHexReader::ReadSixBitByte(ByteInput &in) {
  if (groupPos_ < groupLength_) return group_[groupPos_++];
  if (ended_) return -1;
  int v[4] = {0, 0, 0, 0};
  int got = 0;
  while (got < 4) {
    int c = ReadChar(in);
    if (c < 0) break;
    v[got++] = c;
  }
  if (got < 4) ended_ = true;
  if (got < 2) return -1;
  group_[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
  group_[1] = static_cast<unsigned char>(((v[1] & 15) << 4) | (v[2] >> 2));
  group_[2] = static_cast<unsigned char>(((v[2] & 3) << 6) | v[3]);
  groupLength_ = got - 1;
  groupPos_ = 1;
  return group_[0];
}

int BinHexReader::ReadRunLengthByte(ByteInput &in) {
  if (repeats_ > 0) {
    --repeats_;
    return last_;
  }
  for (;;) {
    int b = ReadSixBitByte(in);
    if (b < 0) return -1;
    if (b != 0x90) {
      last_ = b;
      return b;
    }
    int c = ReadSixBitByte(in);
    if (c < 0) return -1;
    if (c == 0) {
      last_ = 0x90;
      return 0x90;
    }
    if (c == 1) continue;     // a run of one: nothing to repeat
    if (last_ < 0) return -1; // a run with nothing before it: damaged text
    repeats_ = static_cast<uint32_t>(c - 2);
    return last_;
  }
}

int BinHexReader::ReadByte(ByteInput &in) {
  int b = ReadRunLengthByte(in);
  if (b >= 0) crc_ = CrcByte(crc_, static_cast<unsigned char>(b));
  return b;
}

bool BinHexReader::ReadBytes(ByteInput &in, unsigned char *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int b = ReadByte(in);
    if (b < 0) return false;
    out[i] = static_cast<unsigned char>(b);
  }
  return true;
}

bool BinHexReader::ReadHeader(ByteInput &in) {
  Reset();
  header_ = BinHexHeader();
  int n = ReadByte(in);
  if (n < 0) return false;
  unsigned char name[256];
  unsigned char version, fields[18];
  if (!ReadBytes(in, name, static_cast<size_t>(n)) || !ReadBytes(in, &version, 1) ||
      !ReadBytes(in, fields, sizeof fields))
    return false;
  uint16_t computed = crc_;
  unsigned char stored[2];
  if (!ReadBytes(in, stored, 2)) return false;
  header_.name.assign(reinterpret_cast<const char *>(name), static_cast<size_t>(n));
  std::memcpy(header_.type, fields, 4);
  std::memcpy(header_.creator, fields + 4, 4);
  header_.flags = static_cast<uint16_t>(fields[8] << 8 | fields[9]);
  header_.dataLength = static_cast<uint32_t>(fields[10]) << 24 | fields[11] << 16 | fields[12] << 8 | fields[13];
  header_.resourceLength = static_cast<uint32_t>(fields[14]) << 24 | fields[15] << 16 | fields[16] << 8 | fields[17];
  return computed == (stored[0] << 8 | stored[1]);
}

size_t BinHexReader::ReadPlainBytes(ByteInput &in, unsigned char *out, size_t limit) {
  const unsigned char *p = in.cur, *e = in.end;
  size_t n = 0;
  auto holdGroup = [&](const unsigned char *b) { // the group goes through the per-byte path
    group_[0] = b[0], group_[1] = b[1], group_[2] = b[2];
    groupPos_ = 0;
    groupLength_ = 3;
  };
  while (n + 3 <= limit) {
    // Groups of four characters in a row, as long as they hold no run marker.
    size_t groups = std::min((limit - n) / 3, static_cast<size_t>(e - p) / 4);
    for (; groups > 0; --groups) {
      unsigned v0 = kValue[p[0]], v1 = kValue[p[1]], v2 = kValue[p[2]], v3 = kValue[p[3]];
      if ((v0 | v1 | v2 | v3) >= 64) break;
      uint32_t w = v0 << 18 | v1 << 12 | v2 << 6 | v3;
      unsigned char b[3] = {static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 8),
                            static_cast<unsigned char>(w)};
      p += 4;
      if (uint32_t x = w ^ 0x909090u; ((x - 0x010101u) & ~x & 0x808080u) != 0) {
        holdGroup(b);
        in.cur = p;
        if (n > 0) last_ = out[n - 1];
        return n;
      }
      std::memcpy(out + n, b, 3);
      n += 3;
    }
    if (n + 3 > limit) break;
    // A line break inside the group, or the end of the window or of the text.
    unsigned v[4];
    const unsigned char *q = p;
    int got = 0;
    while (got < 4 && q < e) {
      unsigned char x = kValue[*q];
      if (x == kStop) break;
      ++q;
      if (x != kSkip) v[got++] = x;
    }
    if (got < 4) break; // left to the per-character path
    p = q;
    unsigned char b[3] = {static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4)),
                          static_cast<unsigned char>(((v[1] & 15) << 4) | (v[2] >> 2)),
                          static_cast<unsigned char>(((v[2] & 3) << 6) | v[3])};
    if (b[0] == 0x90 || b[1] == 0x90 || b[2] == 0x90) {
      holdGroup(b);
      break;
    }
    std::memcpy(out + n, b, 3);
    n += 3;
  }
  in.cur = p;
  if (n > 0) last_ = out[n - 1];
  return n;
}

size_t BinHexReader::ReadWideBytes(ByteInput &in, unsigned char *out, size_t limit) {
#if defined(__x86_64__)
  HeldGroup held;
  size_t n = DecodeWide(in.cur, in.end, out, limit, last_, held);
  if (n > 0) last_ = out[n - 1];
  if (held.held) {
    std::memcpy(group_, held.bytes, 3);
    groupPos_ = held.pos;
    groupLength_ = 3;
  }
  return n;
#else
  return ReadPlainBytes(in, out, limit);
#endif
}

bool BinHexReader::DecodeDataFork(ByteInput &in, ByteSink *out, uint32_t count) {
  // The fork's CRC is read past but not computed: a mismatch changes nothing.
  static constexpr size_t kBlock = 64 * 1024;
  unsigned char own[kBlock];
  // Decoded straight into the sink's buffer where it has one.
  unsigned char *block = out != nullptr && count > 0 ? out->reserve(kBlock) : nullptr;
  const bool direct = block != nullptr;
  if (!direct) block = own;
  size_t used = 0;
  uint32_t left = count;
  bool ok = true;
  static const bool wideCpu = cpu::Avx512Vbmi2() && cpu::Bmi2();
  const bool wide = gPath == BinHexPath::Best && wideCpu;
  auto flush = [&] {
    if (direct) out->commit(used);
    else if (out != nullptr && used > 0 && !out->write(block, used)) ok = false;
    used = 0;
  };
  while (left > 0 && ok) {
    if (used == kBlock) {
      flush();
      if (direct) block = out->reserve(kBlock);
    }
    size_t room = std::min(kBlock - used, static_cast<size_t>(left));
    if (gPath != BinHexPath::Plain && repeats_ == 0 && groupPos_ == groupLength_ && !ended_ && room >= 3) {
      size_t got = wide ? ReadWideBytes(in, block + used, room) : ReadPlainBytes(in, block + used, room);
      used += got;
      left -= static_cast<uint32_t>(got);
      if (got > 0) continue;
    }
    int b = ReadRunLengthByte(in);
    if (b < 0) {
      flush();
      return false;
    }
    block[used++] = static_cast<unsigned char>(b);
    --left;
  }
  flush();
  ReadRunLengthByte(in);
  ReadRunLengthByte(in);
  return ok;
}

BinHexReader &LibraryBinHexReader() {
  static BinHexReader reader;
  return reader;
}

int RecognizeBinHex(ByteInput &in, const char *line, size_t length, std::string &name) {
  if (!IsBanner(line, length)) return 0;
  uint64_t back = in.tell();
  BinHexReader &reader = LibraryBinHexReader();
  reader.pending = false;
  if (reader.DetectFormat(in, line, length) == 1 && reader.ReadHeader(in) &&
      !HeaderFileName(reader.header().name).empty()) {
    name = reader.header().name;
    reader.pending = true;
    return 3;
  }
  in.seek(back);
  return 0;
}

bool DecodeBinHexBody(ByteInput &in, ByteSink *out) {
  BinHexReader &reader = LibraryBinHexReader();
  if (!reader.pending) return false;
  reader.pending = false;
  return reader.DecodeDataFork(in, out, reader.header().dataLength);
}

namespace {

// The line reader of a decode call seen as a byte input; what is read through it is consumed from
// the line reader when it goes.
class LineReaderInput : public ByteInput {
public:
  explicit LineReaderInput(LineReader &reader) : reader_(reader) {
    search = &reader.binHexSearch;
    Sync();
  }
  ~LineReaderInput() override { Consume(); }
  bool refill() override {
    Consume();
    bool more = reader_.fill();
    Sync();
    return more && cur < end;
  }
  uint64_t tell() const override { return reader_.offset() + static_cast<uint64_t>(cur - reader_.pending()); }
  bool seek(uint64_t offset) override {
    Consume();
    bool ok = reader_.seek(offset);
    Sync();
    return ok;
  }

private:
  void Consume() {
    reader_.consume(static_cast<size_t>(cur - reader_.pending()));
    cur = reader_.pending();
  }
  void Sync() {
    cur = reader_.pending();
    end = cur + reader_.pendingSize();
  }
  LineReader &reader_;
};

class OutputFileSink : public ByteSink {
public:
  explicit OutputFileSink(OutputFile &out) : out_(out) {}
  bool write(const void *data, size_t size) override {
    out_.write(data, size);
    return true;
  }
  unsigned char *reserve(size_t size) override { return out_.reserve(size); }
  void commit(size_t n) override { out_.commit(n); }

private:
  OutputFile &out_;
};

} // namespace

int ReadBinHexSectionHeader(LineReader &in, std::string &name) {
  LineReaderInput input(in);
  // The recognizer has just read the banner line; it is all the search needs of it.
  return RecognizeBinHex(input, "(This file", 10, name) == 3 ? kBinHexSection : kNoSection;
}

void DecodeBinHexSection(LineReader &in, OutputFile *out) {
  LineReaderInput input(in);
  if (out == nullptr) {
    DecodeBinHexBody(input, nullptr);
    return;
  }
  OutputFileSink sink(*out);
  DecodeBinHexBody(input, &sink);
}

bool EncodeBinHex(const std::string &name, uint32_t dataLength, int sourceFd, BufferedWriter &out) {
  // Mac names hold at most 63 bytes; a longer name is cut, never inside a UTF-8 character.
  size_t n = std::min<size_t>(name.size(), 63);
  if (n < name.size())
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;

  unsigned char header[1 + 63 + 1 + 4 + 4 + 2 + 4 + 4];
  size_t h = 0;
  header[h++] = static_cast<unsigned char>(n);
  std::memcpy(header + h, name.data(), n);
  h += n;
  header[h++] = 0; // version
  std::memcpy(header + h, "IBM?BRVX", 8);
  h += 8;
  header[h++] = 0; // flags
  header[h++] = 0;
  for (int shift = 24; shift >= 0; shift -= 8) header[h++] = static_cast<unsigned char>(dataLength >> shift);
  for (int i = 0; i < 4; ++i) header[h++] = 0; // resource fork length

  auto writer = std::make_unique<Writer>(out);
  writer->Begin();
  writer->PutBlock(header, h);
  uint16_t crc = BinHexCrc(0, header, h);
  writer->Put(static_cast<unsigned char>(crc >> 8));
  writer->Put(static_cast<unsigned char>(crc));

  static constexpr size_t kBlock = 64 * 1024;
  auto block = std::make_unique<unsigned char[]>(kBlock);
  crc = 0;
  uint64_t left = dataLength;
  while (left > 0) {
    size_t got = ReadBlock(sourceFd, block.get(), static_cast<size_t>(std::min<uint64_t>(left, kBlock)));
    if (got == 0) break;
    crc = BinHexCrc(crc, block.get(), got);
    writer->PutBlock(block.get(), got);
    left -= got;
  }
  writer->Put(static_cast<unsigned char>(crc >> 8));
  writer->Put(static_cast<unsigned char>(crc));
  writer->Put(0); // CRC of the empty resource fork
  writer->Put(0);
  writer->Finish();
  return out.ok();
}

} // namespace brevex
