#include "cli/NumberStream.h"
#include "core/Masking.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace idcard;
using namespace idcard::cli;

namespace {

// The input fed in pieces of the given size, with every number masked.
std::string MaskedInPieces(std::string_view input, InputEncoding encoding, std::size_t pieceSize)
{
    std::string output;
    NumberStream stream(
        encoding, false,
        [](std::string_view number, const FoundNumber&, const NumberPlace&) -> std::optional<std::string> {
            return MaskNumber(number, {});
        },
        [&output](std::string_view bytes) { output.append(bytes); });
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        stream.Feed(input.substr(at, pieceSize));
    stream.Finish();
    return output;
}

// Characters of the Basic Multilingual Plane as UTF-16 of one byte order.
std::string Utf16(std::u16string_view text, bool littleEndian)
{
    std::string bytes;
    for (char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

struct StreamCase : testsupport::NamedCase {
    InputEncoding encoding;
    std::string input;
    std::string masked;
};

const std::string LongLine = std::string(70000, 'x') + " A123456789 " + std::string(70000, '7') + "A123456789";

const StreamCase streamCases[] = {
    {"Utf8Text", InputEncoding::Utf8, "id: A123456789\r\nname,B970000009,\"Ａ１２３４５６７８９\"\n",
     "id: A12345****\r\nname,B97000****,\"Ａ１２３４５＊＊＊＊\"\n"},
    {"Utf8BrokenBytesAroundANumber", InputEncoding::Utf8, "\xFF\xE4\xBD" "A123456789\xC3", "\xFF\xE4\xBD" "A12345****\xC3"},
    {"Utf8MarkKept", InputEncoding::Utf8, "\xEF\xBB\xBF" "A123456789", "\xEF\xBB\xBF" "A12345****"},
    {"Utf8RunsLongerThanANumberLeftAlone", InputEncoding::Utf8, "A1234567890 XA123456789 A123456789０",
     "A1234567890 XA123456789 A123456789０"},
    {"Utf8LongLinesHeldInPieces", InputEncoding::Utf8, LongLine,
     std::string(70000, 'x') + " A12345**** " + std::string(70000, '7') + "A123456789"},
    {"Utf16LittleEndian", InputEncoding::Utf8, "\xFF\xFE" + Utf16(u"身分證A123456789,Ａ１２３４５６７８９\r\n", true),
     "\xFF\xFE" + Utf16(u"身分證A12345****,Ａ１２３４５＊＊＊＊\r\n", true)},
    {"Utf16BigEndian", InputEncoding::Utf8, "\xFE\xFF" + Utf16(u"A123456789 B970000009", false),
     "\xFE\xFF" + Utf16(u"A12345**** B97000****", false)},
    {"Utf16MarkWinsOverBig5", InputEncoding::Big5, "\xFF\xFE" + Utf16(u"A123456789", true),
     "\xFF\xFE" + Utf16(u"A12345****", true)},
    {"Utf16LoneSurrogateAndOddByteKept", InputEncoding::Utf8,
     "\xFF\xFE" + Utf16(u"\xD800" u"A123456789", true) + std::string(1, '\x41'),
     "\xFF\xFE" + Utf16(u"\xD800" u"A12345****", true) + std::string(1, '\x41')},
    // 身分證 in Big5, then a full-width number, whose mask marks are Big5's ＊.
    {"Big5Text", InputEncoding::Big5,
     "\xA8\xAD\xA4\xC0\xC3\xD2,\xA2\xCF\xA2\xB0\xA2\xB1\xA2\xB2\xA2\xB3\xA2\xB4\xA2\xB5\xA2\xB6\xA2\xB7\xA2\xB8,A123456789\n",
     "\xA8\xAD\xA4\xC0\xC3\xD2,\xA2\xCF\xA2\xB0\xA2\xB1\xA2\xB2\xA2\xB3\xA2\xB4\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF,A12345****\n"},
    {"Big5BadBytesKept", InputEncoding::Big5, "\x80\xFF\xA4 A123456789\xA4", "\x80\xFF\xA4 A12345****\xA4"},
};

class NumberStreamTest : public testing::TestWithParam<StreamCase> {};

// Every piece size from a byte upward cuts the numbers and the characters
// somewhere: the output must not depend on where.
TEST_P(NumberStreamTest, ChangesTheNumbersAloneInTheInputsOwnEncodingWhereverTheReadsCut)
{
    const StreamCase& c = GetParam();
    EXPECT_EQ(MaskedInPieces(c.input, c.encoding, 1 << 16), c.masked);
    const std::size_t largest = c.input.size() > 1000 ? 3 : 41;
    for (std::size_t pieceSize = 1; pieceSize <= largest; ++pieceSize)
        ASSERT_EQ(MaskedInPieces(c.input, c.encoding, pieceSize), c.masked) << "pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(Encodings, NumberStreamTest, testing::ValuesIn(streamCases), testsupport::CaseName);

TEST(NumberStreamPlaces, LinesAndColumnsCountCharactersWhereverTheReadsCut)
{
    const std::string input = "ab A123456789\r\n身分證Ａ１２３４５６７８９ x\n\nB970000009";
    const std::vector<std::string> expected{"1:4", "2:4", "4:1"};
    for (std::size_t pieceSize = 1; pieceSize <= input.size(); ++pieceSize) {
        std::vector<std::string> places;
        NumberStream stream(
            InputEncoding::Utf8, true,
            [&places](std::string_view, const FoundNumber&, const NumberPlace& place) -> std::optional<std::string> {
                places.push_back(std::to_string(place.Line) + ":" + std::to_string(place.Column));
                return std::nullopt;
            },
            [](std::string_view) {});
        for (std::size_t at = 0; at < input.size(); at += pieceSize)
            stream.Feed(std::string_view(input).substr(at, pieceSize));
        stream.Finish();
        ASSERT_EQ(places, expected) << "pieces of " << pieceSize;
    }
}

} // namespace
