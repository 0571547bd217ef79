// The readings of a file that is not UTF-8, in process: each input is
// decoded whole and one byte at a time, so that a character cut between
// chunks comes out whole.

#include "cli/TextDecoder.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>

using idcard::cli::InputEncoding;
using idcard::cli::TextDecoder;

namespace {

// Feeds the decoder in the order it needs: the mark first, because it can override the chosen
// encoding, then the pieces, then Finish. TakeMark sees all the bytes at once, so a mark is never
// split here, even with pieces of one byte. pieceSize must not be 0, or the loop would not
// advance.
std::string Decoded(InputEncoding chosen, std::string_view bytes, std::size_t pieceSize)
{
    TextDecoder decoder(chosen);
    std::string text;
    const std::string_view afterMark = decoder.TakeMark(bytes);
    for (std::size_t at = 0; at < afterMark.size(); at += pieceSize)
        text += decoder.Decode(afterMark.substr(at, pieceSize));
    // A character still incomplete after the last piece can only be settled here: Big5 "A\xA5"
    // ends in a lead byte without its trail and must give A and one U+FFFD.
    text += decoder.Finish();
    return text;
}

struct DecodeCase : testsupport::NamedCase {
    // The encoding asked for; a mark at the start of the bytes wins over it.
    InputEncoding chosen;
    // Inputs with zero bytes need std::string with an explicit length, since a plain literal would
    // end at the first zero.
    std::string bytes;
    std::string text; // UTF-8
};

// Must stay above decodeCases, whose initializers read it: globals of one file are initialized in
// the order they are defined.
const std::string Replacement = "\uFFFD";

// The surrogate pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. A lead byte
// followed by no valid trail costs one replacement and the next byte is read afresh, so A5 and '1'
// give U+FFFD and 1. Some literals are split because a hex escape would otherwise take in a
// following A or B as another digit.
const DecodeCase decodeCases[] = {
    {"Utf8PassesAsItIs", InputEncoding::Utf8, "A1\xFF\n", "A1\xFF\n"},
    {"Utf8MarkIsSkipped", InputEncoding::Utf8, "\xEF\xBB\xBF" "A1", "A1"},
    {"Utf16LittleEndian", InputEncoding::Utf8, std::string("\xFF\xFE" "A\0\x00\x30\n\0", 8), "A\u3000\n"},
    {"Utf16BigEndian", InputEncoding::Utf8, std::string("\xFE\xFF\0A\xFF\x21\0\n", 8), "AＡ\n"},
    {"Utf16SurrogatePair", InputEncoding::Utf8, std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\U0001F600"},
    {"Utf16LoneLowSurrogate", InputEncoding::Utf8, std::string("\xFE\xFF\xDE\x00\0A", 6), Replacement + "A"},
    {"Utf16HighSurrogateBeforeACharacter", InputEncoding::Utf8, std::string("\xFE\xFF\xD8\x3D\0A", 6),
     Replacement + "A"},
    {"Utf16HighSurrogateAtTheEnd", InputEncoding::Utf8, std::string("\xFE\xFF\0A\xD8\x3D", 6), "A" + Replacement},
    {"Utf16OddByteAtTheEnd", InputEncoding::Utf8, std::string("\xFF\xFE" "A\0B", 5), "A" + Replacement},
    {"Utf16HighSurrogateAndAnOddByteAtTheEndAreOneCharacter", InputEncoding::Utf8,
     std::string("\xFF\xFE" "A\0\x3D\xD8" "B", 7), "A" + Replacement},
    {"Utf16MarkWinsOverBig5", InputEncoding::Big5, std::string("\xFF\xFE" "A\0", 4), "A"},
    {"Big5FullWidthDigits", InputEncoding::Big5, "\xA2\xAF\xA2\xB8", "０９"},
    {"Big5FullWidthCapitals", InputEncoding::Big5, "\xA2\xCF\xA2\xE8", "ＡＺ"},
    {"Big5FullWidthSmallLettersAcrossTwoLeads", InputEncoding::Big5, "\xA2\xE9\xA2\xFE\xA3\x40\xA3\x43", "ａｖｗｚ"},
    {"Big5IdeographicSpace", InputEncoding::Big5, "\xA1\x40" "A", "\u3000A"},
    {"Big5AsciiPasses", InputEncoding::Big5, "A123\r\n", "A123\r\n"},
    {"Big5OtherCharacterIsShownAsTheSystemConvertsIt", InputEncoding::Big5, "\xA5\x78", "台"},
    {"Big5LeadWithoutTrailIsReplacedAndTheNextByteRead", InputEncoding::Big5, "\xA5" "1", Replacement + "1"},
    {"Big5LeadAtTheEnd", InputEncoding::Big5, "A\xA5", "A" + Replacement},
    {"Big5BytesThatLeadNothing", InputEncoding::Big5, "\x80\xFF", Replacement + Replacement},
    {"Utf8MarkWinsOverBig5", InputEncoding::Big5, "\xEF\xBB\xBF" "\xE5\x8F\xB0", "台"},
};

class Decode : public testing::TestWithParam<DecodeCase> {};

} // namespace

TEST_P(Decode, SameTextWholeOrByteByByte)
{
    const DecodeCase& c = GetParam();
    // One more than the size puts everything in a single piece, and keeps the step above 0 even
    // for an empty input.
    EXPECT_EQ(Decoded(c.chosen, c.bytes, c.bytes.size() + 1), c.text);
    EXPECT_EQ(Decoded(c.chosen, c.bytes, 1), c.text);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Decode, testing::ValuesIn(decodeCases), testsupport::CaseName);

// True is only for a proper beginning of a mark: EF and EF BB may still become EF BB BF, and FF
// may become FF FE. A complete mark has nothing to wait for, and A begins none.
TEST(DecodeMarks, AStartThatMayGrowIntoAMarkWaitsForMore)
{
    EXPECT_TRUE(TextDecoder::MayBeCutMark("\xEF"));
    EXPECT_TRUE(TextDecoder::MayBeCutMark("\xEF\xBB"));
    EXPECT_TRUE(TextDecoder::MayBeCutMark("\xFF"));
    EXPECT_FALSE(TextDecoder::MayBeCutMark("\xEF\xBB\xBF"));
    EXPECT_FALSE(TextDecoder::MayBeCutMark("A"));
}
