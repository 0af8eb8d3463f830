#pragma once
// Bytes as hexadecimal text and back, many at a time: the record formats spend most of their
// time here.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// count bytes as 2 × count upper-case digits, high digit first; the sum of the bytes. Inline:
// the writers put a record's data with it.
inline uint32_t EncodeHex(const uint8_t* data, size_t count, char* text) {
    uint32_t sum = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step: each nibble becomes '0' + n, and 7 more for A to F.
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i letters = _mm_set1_epi8(7);
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low);
        __m128i lowNibbles = _mm_and_si128(bytes, low);
        __m128i first = _mm_unpacklo_epi8(high, lowNibbles);
        __m128i second = _mm_unpackhi_epi8(high, lowNibbles);
        auto ascii = [&](__m128i n) {
            return _mm_add_epi8(_mm_add_epi8(n, zero),
                                _mm_and_si128(_mm_cmpgt_epi8(n, nine), letters));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i), ascii(first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 2 * i + 16), ascii(second));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
    }
    sum += static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#endif
    for (; i < count; ++i) {
        text[2 * i] = "0123456789ABCDEF"[data[i] >> 4];
        text[2 * i + 1] = "0123456789ABCDEF"[data[i] & 0xF];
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
