// Finding, masking and pseudonymizing through the C interface and its C++
// face: the same bytes as the companion, and a status for every misuse.

#include "varnolt/varnolt.h"
#include "varnolt/varnolt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 32 bytes is the length the calls take; a key of 31 is refused below.
const std::vector<unsigned char> Key(32, 0x5A);
// Three numbers count: a plain one, a wide one and one with a wrong check digit. The last is not
// found, because the X before it makes it part of a longer word.
const std::string Text = "身分證A123456789, Ｂ９７００００００９; A123456788 XA123456789";

TEST(PrivacyInterface, FindCountsEveryNumberAndFillsWhatFits)
{
    size_t count = 99;
    // No array and room for none is the way to ask for the count alone.
    ASSERT_EQ(varnolt_find(Text.data(), Text.size(), 0, nullptr, sizeof(varnolt_found), 0, &count), VARNOLT_OK);
    EXPECT_EQ(count, 3u);

    varnolt_found found[2]{};
    // With room for two, two are filled in, but the count still tells of all three.
    ASSERT_EQ(varnolt_find(Text.data(), Text.size(), 0, found, sizeof(varnolt_found), 2, &count), VARNOLT_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Text.substr(found[0].offset, found[0].length), "A123456789");
    // Three characters come before the number, though they take nine bytes in UTF-8.
    EXPECT_EQ(found[0].character_offset, 3u);
    // Ten wide characters of three bytes each; lengths are in bytes.
    EXPECT_EQ(found[1].length, 30u);
    EXPECT_EQ(found[1].kind, VARNOLT_KIND_RESIDENT_CERTIFICATE);

    ASSERT_EQ(varnolt_find(Text.data(), Text.size(), VARNOLT_VALID_ONLY, nullptr, sizeof(varnolt_found), 0, &count),
              VARNOLT_OK);
    EXPECT_EQ(count, 2u);
}

TEST(PrivacyInterface, MaskAndPseudonymizeChangeTheNumbersAlone)
{
    // A mask keeps the length in bytes, wide stars replacing wide digits, so the text's size and
    // one for the NUL is enough. The filler makes sure the NUL is the call's own.
    std::string out(Text.size() + 1, '\x7F');
    ASSERT_EQ(varnolt_mask(Text.data(), Text.size(), 6, 0, 0, out.data(), out.size()), VARNOLT_OK);
    EXPECT_STREQ(out.c_str(), "身分證A12345****, Ｂ９７０００＊＊＊＊; A12345**** XA123456789");

    // The pseudonym the rules give for this key, and the companion with a
    // key file of the same bytes.
    const std::string pseudonymized = varnolt::pseudonymize(Key, "A123456789 A123456788");
    // The two differ only in the check digit, and so do their pseudonyms: a number that was wrong
    // by one stays wrong by one, and reversing brings both back.
    EXPECT_EQ(pseudonymized, "B168142103 B168142102");
    EXPECT_EQ(varnolt::pseudonymize(Key, pseudonymized, VARNOLT_REVERSE), "A123456789 A123456788");
    EXPECT_EQ(varnolt::pseudonymize(Key, "A123456789 A123456788", VARNOLT_VALID_ONLY), "B168142103 A123456788");
    EXPECT_EQ(varnolt::pseudonymize(Key, "A123456789", VARNOLT_KEEP_REGION), "A176149553");
}

TEST(PrivacyInterface, EveryMisuseHasItsStatus)
{
    char out[64];
    size_t count = 0;
    const char* text = "A123456789";
    EXPECT_EQ(varnolt_find(nullptr, 3, 0, nullptr, sizeof(varnolt_found), 0, &count), VARNOLT_NULL_TEXT);
    EXPECT_EQ(varnolt_find(text, 10, 0, nullptr, sizeof(varnolt_found), 0, nullptr), VARNOLT_NULL_OUTPUT);
    // Null is refused as soon as there is said to be room for a result.
    EXPECT_EQ(varnolt_find(text, 10, 0, nullptr, sizeof(varnolt_found), 1, &count), VARNOLT_NULL_OUTPUT);
    varnolt_found found{};
    EXPECT_EQ(varnolt_find(text, 10, 0, &found, 4, 1, &count), VARNOLT_BAD_STRUCT_SIZE);
    EXPECT_EQ(varnolt_find(text, 10, 8, nullptr, sizeof(varnolt_found), 0, &count), VARNOLT_BAD_OPTION);
    // Becomes the largest size_t, so it must be refused before the text is read.
    EXPECT_EQ(varnolt_find(text, static_cast<size_t>(-1), 0, nullptr, sizeof(varnolt_found), 0, &count),
              VARNOLT_TEXT_TOO_LONG);

    EXPECT_EQ(varnolt_mask(text, 10, 6, 0, 0, nullptr, 11), VARNOLT_NULL_OUTPUT);
    EXPECT_EQ(varnolt_mask(text, 10, 6, 0, 0, out, 10), VARNOLT_BUFFER_TOO_SMALL) << "no room for the NUL";
    // Six kept in front and four at the end are all ten characters.
    EXPECT_EQ(varnolt_mask(text, 10, 6, 4, 0, out, sizeof out), VARNOLT_BAD_OPTION) << "hides nothing";
    EXPECT_EQ(varnolt_mask(text, 10, -1, 0, 0, out, sizeof out), VARNOLT_BAD_OPTION);
    EXPECT_EQ(varnolt_mask(text, 10, 6, 0, VARNOLT_REVERSE, out, sizeof out), VARNOLT_BAD_OPTION);
    // Null text is accepted when its length is zero, and the result is an empty string.
    EXPECT_EQ(varnolt_mask(nullptr, 0, 6, 0, 0, out, sizeof out), VARNOLT_OK);
    EXPECT_STREQ(out, "");

    EXPECT_EQ(varnolt_pseudonymize(Key.data(), 31, text, 10, 0, out, sizeof out), VARNOLT_BAD_KEY);
    EXPECT_EQ(varnolt_pseudonymize(nullptr, 32, text, 10, 0, out, sizeof out), VARNOLT_BAD_KEY);
    EXPECT_EQ(varnolt_pseudonymize(Key.data(), 32, text, 10, 64, out, sizeof out), VARNOLT_BAD_OPTION);
    EXPECT_STREQ(varnolt_status_name(VARNOLT_BAD_KEY), "VARNOLT_BAD_KEY");

    try {
        varnolt::pseudonymize(std::vector<unsigned char>(5), "A123456789");
        // Reached only if nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "a short key was taken";
    } catch (const varnolt::error& e) {
        EXPECT_EQ(e.status(), VARNOLT_BAD_KEY);
    }
}

TEST(PrivacyInterface, TheCppFaceFindsAndMasks)
{
    const std::vector<varnolt::found> numbers = varnolt::find(Text);
    ASSERT_EQ(numbers.size(), 3u);
    // A found number holds its place and not its text, so it needs the same text that was
    // searched.
    EXPECT_EQ(numbers[1].in(Text), "Ｂ９７００００００９");
    EXPECT_FALSE(numbers[2].valid);
    EXPECT_EQ(varnolt::find(Text, true).size(), 2u);
    // One character kept at each end leaves eight to hide.
    EXPECT_EQ(varnolt::mask("A123456789", {1, 1}), "A********9");
}

} // namespace
