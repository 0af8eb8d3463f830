#include "buffer/HexText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(QEL_HEX_AVX2)
// Thirty-two digits a step where the processor has AVX2, count at least 16: the last step
// over the bytes before it. Their sum added to total; false at a bad character.
__attribute__((target("avx2"))) bool DecodeWide(const uint8_t* text, size_t count, uint8_t* out,
                                                uint32_t& total) {
    __m128i sums = _mm_setzero_si128();
    __m128i made;
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        if (!DecodeWideStep(text + 2 * i, made))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), made);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(made, _mm_setzero_si128()));
    }
    if (i < count) {
        // The last sixteen bytes; only the last count - i of them are new to the sum.
        static constexpr uint8_t kLast[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                              0,    0,    0,    0,    0,    0,    0,    0,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (!DecodeWideStep(text + 2 * (count - 16), made))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 16), made);
        made = _mm_and_si128(
            made, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast + (count - i))));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(made, _mm_setzero_si128()));
    }
    total += static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    return true;
}

// Asked once, at start-up: the processor's features are read first.
bool AskAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool kHasAvx2 = AskAvx2();
#endif

} // namespace

#if defined(QEL_HEX_AVX2)
bool HasAvx2() { return kHasAvx2; }
#endif

bool DecodeUpperHex(const uint8_t* text, size_t count, uint8_t* out, uint32_t& sum,
                    size_t readable) {
    uint32_t total = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen digits a step: checked, made nibbles, and each pair joined into a byte.
    const __m128i belowZero = _mm_set1_epi8('0' - 1);
    const __m128i aboveNine = _mm_set1_epi8('9' + 1);
    const __m128i belowA = _mm_set1_epi8('A' - 1);
    const __m128i aboveF = _mm_set1_epi8('F' + 1);
    const __m128i letterGap = _mm_set1_epi8('A' - '0' - 10);
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    // The eight bytes of sixteen digits in the low half, and a bit for each good digit.
    auto decode = [&](const uint8_t* at, int& good) {
        __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(chars, belowZero), _mm_cmplt_epi8(chars, aboveNine));
        __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(chars, belowA), _mm_cmplt_epi8(chars, aboveF));
        good = _mm_movemask_epi8(_mm_or_si128(digit, letter));
        __m128i nibbles =
            _mm_sub_epi8(_mm_sub_epi8(chars, _mm_set1_epi8('0')), _mm_and_si128(letter, letterGap));
        // In each 16-bit lane the first digit is the low byte: it is the high nibble.
        __m128i bytes = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, lowByte), 4),
                                     _mm_srli_epi16(nibbles, 8));
        return _mm_packus_epi16(bytes, _mm_setzero_si128());
    };
#if defined(QEL_HEX_AVX2)
    if (count >= 16 && kHasAvx2) {
        if (!DecodeWide(text, count, out, total))
            return false;
        sum += total;
        return true;
    }
#endif
    __m128i sums = _mm_setzero_si128();
    int good = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i packed = decode(text + 2 * i, good);
        if (good != 0xFFFF)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), packed);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(packed, _mm_setzero_si128()));
    }
    // The last few bytes in one more step: the eight that end the run, over bytes already
    // made, or the digits read on past the run's end where the caller says they may be.
    const size_t rest = count - i;
    // Loaded from kLast + rest, the last rest of eight bytes; from kFirst + 8 - rest, the first.
    static constexpr uint8_t kLast[24] = {0,    0,    0,    0,    0,    0,    0,    0,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static constexpr uint8_t kFirst[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto select = [](const uint8_t* table) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    };
    if (rest > 0 && count >= 8) {
        __m128i packed = decode(text + 2 * (count - 8), good);
        if (good != 0xFFFF)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + count - 8), packed);
        packed = _mm_and_si128(packed, select(kLast + rest));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(packed, _mm_setzero_si128()));
        i = count;
    } else if (rest > 0 && readable >= 16) {
        __m128i packed = decode(text, good);
        const int wanted = (1 << (2 * rest)) - 1;
        if ((good & wanted) != wanted)
            return false;
        alignas(16) uint8_t made[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(made), packed);
        for (size_t k = 0; k < rest; ++k)
            out[k] = made[k];
        packed = _mm_and_si128(packed, select(kFirst + 8 - rest));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(packed, _mm_setzero_si128()));
        i = count;
    }
    total += static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
#else
    (void)readable;
#endif
    int bad = 0;
    for (; i < count; ++i) {
        int high = kHexDigits.value[text[2 * i]];
        int low = kHexDigits.value[text[2 * i + 1]];
        // Any bit above the nibble: no digit (-1), or a lower-case letter (16 and up).
        bad |= (high | low) & ~0x0F;
        out[i] = static_cast<uint8_t>((high & 0x0F) << 4 | (low & 0x0F));
        total += out[i];
    }
    if (bad != 0)
        return false;
    sum += total;
    return true;
}
