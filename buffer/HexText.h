#pragma once
// Bytes as hexadecimal text and back, many at a time: the record formats spend most of their
// time here.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The value of each character as a hexadecimal digit: -1 for any other character, 16 + value
// for a lower-case letter, so that a reader that refuses lower case can tell it.
struct HexDigits {
    int8_t value[256];
    constexpr HexDigits() : value() {
        for (int c = 0; c < 256; ++c)
            value[c] = -1;
        for (int c = '0'; c <= '9'; ++c)
            value[c] = static_cast<int8_t>(c - '0');
        for (int c = 'A'; c <= 'F'; ++c)
            value[c] = static_cast<int8_t>(c - 'A' + 10);
        for (int c = 'a'; c <= 'f'; ++c)
            value[c] = static_cast<int8_t>(c - 'a' + 26);
    }
};
inline constexpr HexDigits kHexDigits{};

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define QEL_HEX_AVX2 1
#include <immintrin.h>

// Whether the processor has AVX2, which the code that decodes with DecodeWideStep asks first.
bool HasAvx2();

// The sixteen bytes of 32 upper-case digits at text, with AVX2, for code compiled for it;
// false at any other character.
__attribute__((target("avx2"), always_inline)) inline bool DecodeWideStep(const uint8_t* text,
                                                                          __m128i& made) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    // A digit is at most 9 above '0', a letter at most 5 above 'A', both unsigned.
    const __m256i fromZero = _mm256_sub_epi8(chars, _mm256_set1_epi8('0'));
    const __m256i fromA = _mm256_sub_epi8(chars, _mm256_set1_epi8('A'));
    const __m256i digit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(fromZero, _mm256_set1_epi8(9)), fromZero);
    const __m256i letter =
        _mm256_cmpeq_epi8(_mm256_min_epu8(fromA, _mm256_set1_epi8('F' - 'A')), fromA);
    if (_mm256_movemask_epi8(_mm256_or_si256(digit, letter)) != -1)
        return false;
    const __m256i nibbles =
        _mm256_sub_epi8(fromZero, _mm256_and_si256(letter, _mm256_set1_epi8('A' - '0' - 10)));
    // Each digit pair made one byte in its 16-bit lane: the first (high) nibble times 16 plus
    // the second.
    const __m256i bytes = _mm256_maddubs_epi16(nibbles, _mm256_set1_epi16(0x0110));
    // Packed within each half; the two halves' eight bytes then side by side.
    made =
        _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(bytes, bytes), 0x08));
    return true;
}
#endif

// "000102...FF": the two upper-case digits of every byte value.
struct CHexPairs {
    char text[512];
    constexpr CHexPairs() : text() {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            text[2 * b] = digits[b >> 4];
            text[2 * b + 1] = digits[b & 0xF];
        }
    }
};

inline constexpr CHexPairs kHexPairs{};

// count bytes as 2 × count upper-case digits, high digit first, nothing written past them; the
// sum of the bytes. Inline: the writers put a record's data with it.
inline uint32_t EncodeHex(const uint8_t* data, size_t count, char* text) {
#if defined(__SSE2__)
    if (count >= 16) {
        // Sixteen bytes a step: each nibble becomes '0' + n, and 7 more for A to F.
        const __m128i low = _mm_set1_epi8(0x0F);
        auto put = [&](size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low);
            const __m128i lowNibbles = _mm_and_si128(bytes, low);
            auto ascii = [&](__m128i n) {
                return _mm_add_epi8(
                    _mm_add_epi8(n, _mm_set1_epi8('0')),
                    _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7)));
            };
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * at),
                             ascii(_mm_unpacklo_epi8(high, lowNibbles)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * at + 16),
                             ascii(_mm_unpackhi_epi8(high, lowNibbles)));
            return bytes;
        };
        __m128i sums = _mm_setzero_si128();
        size_t i = 0;
        for (; i + 16 <= count; i += 16)
            sums = _mm_add_epi64(sums, _mm_sad_epu8(put(i), _mm_setzero_si128()));
        if (i < count) {
            // The last sixteen bytes, over digits already written: only the last count - i of
            // them are new to the sum.
            static constexpr uint8_t kLast[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                  0,    0,    0,    0,    0,    0,    0,    0,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const __m128i fresh = _mm_and_si128(
                put(count - 16),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast + (count - i))));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(fresh, _mm_setzero_si128()));
        }
        sums = _mm_add_epi64(sums, _mm_srli_si128(sums, 8));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
    }
#endif
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(text + 2 * i, kHexPairs.text + 2 * data[i], 2);
        sum += data[i];
    }
    return sum;
}

// 2 × count digits, high digit first, as count bytes, their sum added to sum. False, with sum
// unchanged and out not to be used, when any character is not an upper-case hexadecimal digit
// (lower case included: callers that take it read those bytes one by one). readable is how
// many characters from text may be read, at least 2 × count: with 16 or more a short run is
// decoded in one step, whatever follows it.
bool DecodeUpperHex(const uint8_t* text, size_t count, uint8_t* out, uint32_t& sum,
                    size_t readable = 0);

// Up to four bytes, with the result DecodeUpperHex gives, in one 64-bit word: for short fields
// such as an address record's base word and checksum. Eight characters from text must be
// readable; those past the 2 × count digits are neither taken nor checked.
inline bool DecodeUpperHexShort(const uint8_t* text, size_t count, uint8_t* out, uint32_t& sum) {
    if constexpr (std::endian::native != std::endian::little)
        return DecodeUpperHex(text, count, out, sum);
    constexpr uint64_t kOnes = 0x0101010101010101;
    uint64_t chars;
    std::memcpy(&chars, text, sizeof chars);
    // The high bit of each character's byte that counts.
    const uint64_t tops =
        (count >= 4 ? ~uint64_t{0} : (uint64_t{1} << (16 * count)) - 1) & (kOnes * 0x80);
    // Below 0x80 no byte carries into the next, and each sum's high bit tells a comparison.
    const auto atLeast = [&](uint8_t low) { return chars + kOnes * (0x80 - low); };
    const auto above = [&](uint8_t high) { return chars + kOnes * (0x7F - high); };
    const uint64_t digit = atLeast('0') & ~above('9');
    const uint64_t letter = atLeast('A') & ~above('F');
    if ((chars & tops) != 0 || ((digit | letter) & tops) != tops)
        return false;
    // '0'..'9' keep their low four bits; 'A'..'F' have bit 6 set and 1..6 there, 9 short.
    const uint64_t nibbles = (chars & kOnes * 0x0F) + ((chars >> 6) & kOnes) * 9;
    // Each pair of characters, high digit first, into the low byte of its 16-bit lane.
    constexpr uint64_t kLow = 0x000F000F000F000F;
    const uint64_t bytes = ((nibbles & kLow) << 4) | ((nibbles >> 8) & kLow);
    // At most four bytes fit the word, whatever count says.
    for (size_t i = 0; i < count && i < 4; ++i) {
        out[i] = static_cast<uint8_t>(bytes >> (16 * i));
        sum += out[i];
    }
    return true;
}
