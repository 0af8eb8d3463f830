// Bytes to hexadecimal text and back, many at a time: every byte value, every length around
// the sixteen-byte steps, and every place a bad character can take.

#include "buffer/HexText.h"
#include "buffer/HexLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Makes a repeatable run of bytes that differ from each other. 37 is odd, so the sequence modulo
// 256 does not repeat within 256 bytes; starting at 250 it gives 250, 31, 68.
std::vector<uint8_t> Values(size_t n, size_t first) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((first + i * 37) & 0xFF);
    return bytes;
}

// The slow and simple reference for the fast encoder, one byte at a time through the C library.
// Each pair needs three characters: two digits and the terminating zero.
std::string Printed(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

// Adds in 32 bits because the start value is 0u, so the sum is not cut to a byte; the encoder and
// the decoders must return the same full sum.
uint32_t Sum(const std::vector<uint8_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

TEST(HexText, EveryByteValueAtEveryLengthGoesToTextAndBack) {
    for (size_t first = 0; first < 256; first += 5) {
        // Forty bytes make two steps of sixteen and a rest of eight, and the lengths below pass
        // through every possible rest. Length 0 must succeed and add nothing.
        for (size_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE("first " + std::to_string(first) + ", " + std::to_string(n) + " bytes");
            const std::vector<uint8_t> bytes = Values(n, first);
            // Filled with a character that is no digit, so a place the encoder skipped would show
            // in the comparison.
            std::string text(2 * n, '?');
            EXPECT_EQ(EncodeHex(bytes.data(), n, text.data()), Sum(bytes));
            EXPECT_EQ(text, Printed(bytes));

            std::vector<uint8_t> back(n, 0xEE);
            // Starts at 7 and not 0, to prove that the decoder adds to the caller's sum instead of
            // overwriting it.
            uint32_t sum = 7;
            ASSERT_TRUE(
                DecodeUpperHex(reinterpret_cast<const uint8_t*>(text.data()), n, back.data(), sum));
            EXPECT_EQ(back, bytes);
            EXPECT_EQ(sum, 7 + Sum(bytes));

            // Where the caller lets it read on, what follows the run is neither taken nor
            // checked, and nothing is written past the run.
            const std::string followed = text + "\r\n:1F\xFF" + Printed(Values(8, 9));
            // Eight bytes more than the run needs. They must still hold 0xEE afterwards, which
            // catches a decoder that writes a whole block for a short run.
            std::vector<uint8_t> room(n + 8, 0xEE);
            sum = 7;
            // The last argument says how many characters may be read. The line end, the colon and
            // 0xFF right behind the run must not make it fail, even if they are loaded together
            // with it.
            ASSERT_TRUE(DecodeUpperHex(reinterpret_cast<const uint8_t*>(followed.data()), n,
                                       room.data(), sum, followed.size()));
            EXPECT_EQ(std::vector<uint8_t>(room.begin(), room.begin() + n), bytes);
            EXPECT_EQ(std::vector<uint8_t>(room.begin() + n, room.end()),
                      std::vector<uint8_t>(8, 0xEE));
            EXPECT_EQ(sum, 7 + Sum(bytes));

            // The short decoder takes at most four bytes and is given no readable length. It
            // therefore gets the longer text, which has at least 22 characters even when n is 0,
            // so reading eight at once stays inside the string.
            if (n <= 4) {
                // The short fields in one word: the same bytes, nothing written past them.
                std::fill(room.begin(), room.end(), 0xEE);
                sum = 7;
                ASSERT_TRUE(DecodeUpperHexShort(reinterpret_cast<const uint8_t*>(followed.data()),
                                                n, room.data(), sum));
                EXPECT_EQ(std::vector<uint8_t>(room.begin(), room.begin() + n), bytes);
                EXPECT_EQ(std::vector<uint8_t>(room.begin() + n, room.end()),
                          std::vector<uint8_t>(8, 0xEE));
                EXPECT_EQ(sum, 7 + Sum(bytes));
            }
        }
    }
}

TEST(HexText, ShortFieldsRefuseEveryCharacterButAnUpperCaseDigit) {
    // Every character in every place of one to four bytes, whatever follows them.
    const std::string good = "09AF5C3E";
    for (size_t n = 1; n <= 4; ++n) {
        for (size_t at = 0; at < 2 * n; ++at) {
            for (int c = 0; c < 256; ++c) {
                // Sixteen characters, so that at n = 4 the place behind the field, index 8, still
                // exists and can be overwritten below.
                std::string text = good + good;
                text[at] = static_cast<char>(c);
                // A bad character directly behind the field must not refuse it, even when it is
                // loaded in the same word.
                text[2 * n] = '\xFF';
                const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                uint8_t out[4] = {};
                uint32_t sum = 0;
                uint8_t want[4] = {};
                uint32_t wantSum = 0;
                // The long decoder acts as the reference for the short one, and is itself held
                // against the plain digit test first.
                const bool wanted =
                    DecodeUpperHex(reinterpret_cast<const uint8_t*>(text.data()), n, want, wantSum);
                EXPECT_EQ(wanted, digit);
                EXPECT_EQ(
                    DecodeUpperHexShort(reinterpret_cast<const uint8_t*>(text.data()), n, out, sum),
                    digit)
                    << n << " bytes, character " << c << " at " << at;
                // Bytes and sum are compared only when the field was accepted; after a refusal
                // this test asks nothing of them.
                if (digit && wanted) {
                    EXPECT_EQ(std::vector<uint8_t>(out, out + n),
                              std::vector<uint8_t>(want, want + n));
                    EXPECT_EQ(sum, wantSum);
                }
            }
        }
    }
}

TEST(HexText, AnyCharacterButAnUpperCaseDigitRefusesTheWholeRun) {
    const std::vector<uint8_t> bytes = Values(40, 3);
    const std::string good = Printed(bytes);
    // Holds the 240 characters that are not upper-case digits, among them the letters a to f and
    // the zero byte.
    std::vector<char> bad;
    for (int c = 0; c < 256; ++c)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            bad.push_back(static_cast<char>(c));
    // Lengths below, at and above eight bytes, one full step of sixteen, and forty, which leaves a
    // rest of eight after two steps.
    for (size_t n : {1u, 7u, 8u, 9u, 16u, 40u}) {
        for (size_t at = 0; at < 2 * n; ++at) {
            for (char c : bad) {
                std::string text = good.substr(0, 2 * n);
                text[at] = c;
                std::vector<uint8_t> out(n);
                // A refused run must leave the caller's sum as it was, even when the bad character
                // is the last one and all the bytes before it could be decoded.
                uint32_t sum = 99;
                EXPECT_FALSE(DecodeUpperHex(reinterpret_cast<const uint8_t*>(text.data()), n,
                                            out.data(), sum))
                    << n << " bytes, character " << int{static_cast<uint8_t>(c)} << " at " << at;
                EXPECT_EQ(sum, 99u);
                // Also when it may read on past the run into good digits.
                const std::string followed = text + good;
                EXPECT_FALSE(DecodeUpperHex(reinterpret_cast<const uint8_t*>(followed.data()), n,
                                            out.data(), sum, followed.size()))
                    << n << " bytes read on, character " << int{static_cast<uint8_t>(c)} << " at "
                    << at;
                EXPECT_EQ(sum, 99u);
            }
        }
    }
}

TEST(HexLine, NumbersOfOneToFourBytesGoOutMostSignificantFirstWithTheirSum) {
    // Some values need more bytes than the loop below allows. Number then keeps the low bytes:
    // 0x12345678 in two bytes goes out as 5678.
    const uint32_t values[] = {0, 1, 0x9A, 0xABCD, 0x10FFEE, 0x12345678, 0xA0B0C0D0, 0xFFFFFFFF};
    for (uint32_t value : values) {
        for (int bytes = 1; bytes <= 4; ++bytes) {
            // The expected bytes, highest first. 0xABCD in three bytes becomes 00, AB, CD.
            std::vector<uint8_t> big;
            for (int i = bytes - 1; i >= 0; --i)
                big.push_back(static_cast<uint8_t>(value >> (8 * i)));
            // In a line of its own, in place in a buffer, and where the line is nearly full.
            CHexLine own;
            own.Char('S');
            own.Number(value, bytes);
            EXPECT_EQ(std::string(own.GetText(), own.GetSize()), "S" + Printed(big));
            // The sum covers the bytes of the number only; the letter put in with Char does not
            // count.
            EXPECT_EQ(own.GetSum(), Sum(big));

            // The line writes into this string and does not own it, so the text is checked in room
            // itself, up to GetSize.
            std::string room(CHexLine::kCapacity, '?');
            CHexLine inPlace(room.data());
            inPlace.Number(value, bytes);
            inPlace.Char('\n');
            EXPECT_EQ(room.substr(0, inPlace.GetSize()), Printed(big) + "\n");

            // Seven characters left: the number goes digit pair by digit pair.
            CHexLine full;
            // Fills the line to seven places before its end: the pairs take kCapacity - 8
            // characters and the x one more. This works out only for an even capacity, which the
            // assertion below confirms.
            const size_t pairs = (CHexLine::kCapacity - 8) / 2;
            full.Bytes(Values(pairs, 0).data(), pairs);
            full.Char('x');
            ASSERT_EQ(full.GetSize(), CHexLine::kCapacity - 7);
            const uint32_t sum = full.GetSum();
            full.Number(value, bytes);
            // Seven places hold three whole pairs, so a fourth byte is dropped, both from the text
            // and from the sum. 0x12345678 in four bytes writes 123456 and adds 0x9C.
            const std::vector<uint8_t> fitting(big.begin(), big.begin() + std::min(bytes, 3));
            EXPECT_EQ(std::string(full.GetText() + CHexLine::kCapacity - 7,
                                  full.GetSize() - (CHexLine::kCapacity - 7)),
                      Printed(fitting));
            EXPECT_EQ(full.GetSum() - sum, Sum(fitting));
        }
    }
}

} // namespace
