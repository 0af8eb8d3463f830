/*
 * Checks how a numeric adapter code becomes display text, when a typed number is accepted for a
 * code, and which of three adapters a device family gets. The family takes part in the first two
 * as well, since the same code can stand for one adapter in one family and for a group in another.
 * The tests are tables of inputs and expected results and share no state, so a new rule usually
 * means a new row.
 */
#include "devices/AdapterCodes.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(AdapterCodesTest, Designations) {
    struct Case {
        uint16_t code;
        int family;
        const char* text;
    };
    // The number is left-aligned in at least three places: 7 gives "SK7" and two blanks, 123 fills
    // the field, and 1234 widens it instead of being cut. The blanks are part of the expected
    // text.
    const Case cases[] = {
        {0, FAMILY_VIREO, "-"},
        {7, FAMILY_VIREO, "SK7  "},
        {123, FAMILY_HALCYON, "SK123"},
        {999, FAMILY_VIREO, "SK999"},
        {255, FAMILY_GARNET, "as required"},
        {9969, FAMILY_VIREO, "As required"},
        {9977, FAMILY_VIREO, "SK????"},
        {9993, FAMILY_VIREO, "-tba-"},
        {9995, FAMILY_VIREO, "JTAG Socket"},
        {9999, FAMILY_HALCYON, "Third Party"},
        {72, FAMILY_VIREO, "SK72 "},
        {1234, FAMILY_VIREO, "SK1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdapterDesignation(c.code, c.family), c.text) << c.code;
}

TEST(AdapterCodesTest, EveryGroupCodeHasItsOwnText) {
    std::vector<uint16_t> groups = {13, 14, 15, 23, 24, 33, 39, 74, 80, 82, 97, 522};
    for (uint16_t code = 9961; code <= 9998; ++code)
        if (code != 9969 && code != 9977 && code != 9993 && code != 9995)
            groups.push_back(code);
    for (uint16_t code : groups) {
        std::string text = AdapterDesignation(code, FAMILY_VIREO);
        // With a start position of 0, rfind can match only at index 0, so this demands that the
        // text begins with "SK".
        EXPECT_NE(text.rfind("SK", 0), std::string::npos) << code;
        EXPECT_NE(text, AdapterDesignation(ADAPTER_NONE, FAMILY_VIREO));
        char plain[16];
        // Builds what an ordinary adapter would show, for example "SK13 " for 13. A group code
        // that lost its own text would fall back to this form and be caught here.
        std::snprintf(plain, sizeof plain, "SK%-3d", code);
        EXPECT_NE(text, plain) << code << " shows as a plain adapter";
    }
    EXPECT_NE(AdapterDesignation(72, FAMILY_GARNET), AdapterDesignation(72, FAMILY_VIREO));
}

TEST(AdapterCodesTest, Matching) {
    struct Case {
        uint32_t typed;
        uint16_t code;
        int family;
        bool matches;
    };
    // Matching is not symmetric: for FAMILY_VIREO a typed 23 fits code 72, but a typed 72 does not
    // fit code 23. Keep the typed number and the stored code in this order when adding rows.
    const Case cases[] = {
        {7, 7, FAMILY_VIREO, true},
        {8, 7, FAMILY_VIREO, false},
        {255, 255, FAMILY_VIREO, false},  // as required never matches
        {999, 9999, FAMILY_VIREO, false}, // third party never matches
        {23, 23, FAMILY_VIREO, true},
        {24, 23, FAMILY_VIREO, true},
        {23, 24, FAMILY_HALCYON, true},
        {72, 23, FAMILY_GARNET, true},
        {72, 23, FAMILY_VIREO, false},
        {72, 72, FAMILY_VIREO, false}, // only the Garnet reads 72 as a group
        {72, 72, FAMILY_GARNET, true},
        {23, 72, FAMILY_VIREO, true},
        {82, 82, FAMILY_VIREO, true},
        {72, 82, FAMILY_VIREO, true},
        {24, 82, FAMILY_HALCYON, true},
        {81, 82, FAMILY_VIREO, false},
        {113, 13, FAMILY_VIREO, true}, // a member of the group's list
        {13, 13, FAMILY_VIREO, true},
        {14, 13, FAMILY_VIREO, false},
        {397, 97, FAMILY_VIREO, true},
        {1, 9961, FAMILY_VIREO, true},
        {2, 9961, FAMILY_VIREO, true},
        {3, 9961, FAMILY_VIREO, false},
        {69, 9994, FAMILY_VIREO, true},
        {995, 9995, FAMILY_VIREO, false}, // no list: a code of 1000 and up never matches
        {100, 9996, FAMILY_VIREO, false},
        {74, 74, FAMILY_VIREO, true},
        {522, 522, FAMILY_VIREO, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdapterCodeMatches(c.typed, c.code, c.family), c.matches)
            << "typed " << c.typed << " code " << c.code << " family " << c.family;
}

TEST(AdapterCodesTest, AdapterOfEachFamily) {
    // The arguments 1, 2 and 3 differ so that the result shows which one was picked.
    EXPECT_EQ(AdapterForFamily(FAMILY_VIREO, 1, 2, 3), 1);
    EXPECT_EQ(AdapterForFamily(FAMILY_PELICAN, 1, 2, 3), 1);
    EXPECT_EQ(AdapterForFamily(FAMILY_HALCYON, 1, 2, 3), 2);
    EXPECT_EQ(AdapterForFamily(FAMILY_GARNET, 1, 2, 3), 3);
    EXPECT_EQ(AdapterForFamily(FAMILY_NONE, 1, 2, 3), 0);
    EXPECT_EQ(AdapterForFamily(kFamilyCount, 1, 2, 3), 0);
}

} // namespace
