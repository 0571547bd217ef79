/*
 * Checks that a NumberStream rewrites just the ID numbers it should and leaves the other bytes as
 * they came, however the input is cut into reads. Bytes go in through Feed, each number found goes
 * to a callback that may supply a replacement, and the result leaves through a second callback
 * that the tests collect in a string. Tables of cases drive two parameterized suites, one
 * searching the whole text and one a single CSV column, and both compare output for many piece
 * sizes. Two further tests cover a header that yields no column and the line and column reported
 * for a number. The calls go in one order: SearchColumn if wanted, then Feed, then Finish.
 */
#include "cli/NumberStream.h"
#include "core/Masking.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace idcard;
using namespace idcard::cli;

namespace {

// The input fed in pieces of the given size, with every number masked, or
// those of one column.
std::string MaskedInPieces(std::string_view input, InputEncoding encoding, std::size_t pieceSize,
                           std::optional<ColumnSearch> column = std::nullopt)
{
    // Declared before the stream, whose output callback holds a reference to it.
    std::string output;
    NumberStream stream(
        encoding, false,
        [](std::string_view number, const FoundNumber&, const NumberPlace&, std::string& replacement) {
            AppendMaskedNumber(replacement, number, {});
            // True puts the replacement in the number's place; the places test below returns false
            // and supplies none.
            return true;
        },
        [&output](std::string_view bytes) { output.append(bytes); });
    if (column)
        stream.SearchColumn(*column);
    // The piece size must not be zero, or the loop would never advance. substr shortens the last
    // piece to what is left.
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        stream.Feed(input.substr(at, pieceSize));
    // A number that ends the input can't be settled before this call, since one more digit would
    // make it a longer run that is left alone.
    stream.Finish();
    return output;
}

// Characters of the Basic Multilingual Plane as UTF-16 of one byte order.
std::string Utf16(std::u16string_view text, bool littleEndian)
{
    // No byte order mark is added here; the cases put FF FE or FE FF in front themselves. Units
    // are written one by one without checking pairs, so a lone surrogate goes through as it is.
    std::string bytes;
    for (char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        // U+0041 has high byte 00 and low byte 41, so it becomes 41 00 in little-endian order and
        // 00 41 in big-endian.
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// The first value of each row fills the NamedCase base, and masked is the whole expected output,
// not just the changed part.
struct StreamCase : testsupport::NamedCase {
    InputEncoding encoding;
    std::string input;
    std::string masked;
};

// At 140022 bytes this is longer than the largest piece used, 65536, so even that run cuts it. Its
// last number follows 70000 digits without a break and so must stay unmasked. It has to be defined
// above the tables that copy it while they are initialized.
const std::string LongLine = std::string(70000, 'x') + " A123456789 " + std::string(70000, '7') + "A123456789";

// Literals are split after a hex escape, as in "\xBD" "A123456789", because the A would otherwise
// be read as another hex digit. The UTF-16 cases pass Utf8 or Big5 as the encoding on purpose: the
// mark at the start decides.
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
    // EXPECT rather than ASSERT, so the small pieces are still tried when this run fails.
    EXPECT_EQ(MaskedInPieces(c.input, c.encoding, 1 << 16), c.masked);
    // The long input is cut only into pieces of 1 to 3 bytes, as size 1 alone already means 140022
    // calls of Feed.
    const std::size_t largest = c.input.size() > 1000 ? 3 : 41;
    for (std::size_t pieceSize = 1; pieceSize <= largest; ++pieceSize)
        ASSERT_EQ(MaskedInPieces(c.input, c.encoding, pieceSize), c.masked) << "pieces of " << pieceSize;
}

// Case names must be unique within one suite; Utf16LittleEndian may appear in both tables because
// each feeds its own suite.
INSTANTIATE_TEST_SUITE_P(Encodings, NumberStreamTest, testing::ValuesIn(streamCases), testsupport::CaseName);

struct ColumnCase : testsupport::NamedCase {
    InputEncoding encoding;
    ColumnSearch column;
    std::string input;
    std::string masked;
};

// The index counts from zero: Column(1) on "name,id,note" searches id. With header set, the first
// row that isn't blank is left alone, as the case starting with an empty line shows.
ColumnSearch Column(std::size_t column, char delimiter = ',', bool header = false)
{
    ColumnSearch search;
    search.Column = column;
    search.Delimiter = delimiter;
    search.Header = header;
    return search;
}

// 身分證 and 林 in Big5: the second byte of 林 is an ASCII L.
const std::string Big5Label = "\xA8\xAD\xA4\xC0\xC3\xD2";
// If the second byte were taken for a letter, the number after it would look like LA123456789, a
// longer run, and would go unmasked.
const std::string Big5Lin = "\xAA\x4C";

// Only the chosen field's numbers change: the same numbers in other
// fields, quotes, line breaks inside quotes and line ends stay.
const ColumnCase columnCases[] = {
    {"QuotedFieldStaysQuoted", InputEncoding::Utf8, Column(1),
     "name,id,note\r\n\"Lin, Mei\",\"A123456789\",B970000009\r\n",
     "name,id,note\r\n\"Lin, Mei\",\"A12345****\",B970000009\r\n"},
    {"EveryNumberOfTheField", InputEncoding::Utf8, Column(1), "A123456789,\"A123456789 / B970000009\"\n",
     "A123456789,\"A12345**** / B97000****\"\n"},
    {"LineBreaksInsideQuotesBeforeTheField", InputEncoding::Utf8, Column(1),
     "\"a\nA123456789\r\n\",A123456789\n\"b\rB970000009\",B970000009",
     "\"a\nA123456789\r\n\",A12345****\n\"b\rB970000009\",B97000****"},
    {"LineBreakInsideTheQuotedField", InputEncoding::Utf8, Column(0), "\"A123456789\nB970000009\",A123456789\n",
     "\"A12345****\nB97000****\",A123456789\n"},
    {"DoubledQuotesAroundANumber", InputEncoding::Utf8, Column(0), "\"say \"\"A123456789\"\"\",A123456789\n",
     "\"say \"\"A12345****\"\"\",A123456789\n"},
    {"LoneCrEndsARow", InputEncoding::Utf8, Column(1), "x,A123456789\rA123456789\ry,B970000009",
     "x,A12345****\rA123456789\ry,B97000****"},
    {"RowTooShortLeftAlone", InputEncoding::Utf8, Column(1), "A123456789\n\nx,A123456789,A123456789\n",
     "A123456789\n\nx,A12345****,A123456789\n"},
    {"HeaderLeftAlone", InputEncoding::Utf8, Column(0, ';', true), "\nA123456789;x\nA123456789;A123456789\n",
     "\nA123456789;x\nA12345****;A123456789\n"},
    // The field's ends end a word whatever the delimiter.
    {"DelimiterThatIsALetter", InputEncoding::Utf8, Column(1, 'x'), "1xA123456789xB970000009\n",
     "1xA12345****xB970000009\n"},
    {"LongFieldHeldInPieces", InputEncoding::Utf8, Column(1), "A123456789," + LongLine + ",A123456789\n",
     "A123456789," + std::string(70000, 'x') + " A12345**** " + std::string(70000, '7') + "A123456789,A123456789\n"},
    {"Utf16LittleEndian", InputEncoding::Utf8, Column(1),
     "\xFF\xFE" + Utf16(u"身分證,A123456789,\"Ａ１２３４５６７８９\"\r\nA123456789,\"Ａ１２３４５６７８９\"\r\n", true),
     "\xFF\xFE" + Utf16(u"身分證,A12345****,\"Ａ１２３４５６７８９\"\r\nA123456789,\"Ａ１２３４５＊＊＊＊\"\r\n", true)},
    {"Utf16BigEndian", InputEncoding::Utf8, Column(0, '\t'),
     "\xFE\xFF" + Utf16(u"\"A123456789\"\tA123456789\n", false),
     "\xFE\xFF" + Utf16(u"\"A12345****\"\tA123456789\n", false)},
    {"Big5", InputEncoding::Big5, Column(1),
     Big5Label + "," + Big5Lin + "A123456789," + Big5Lin + "A123456789\r\n",
     Big5Label + "," + Big5Lin + "A12345****," + Big5Lin + "A123456789\r\n"},
};

class NumberStreamColumnTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(NumberStreamColumnTest, ChangesTheNumbersOfTheColumnAloneWhereverTheReadsCut)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(MaskedInPieces(c.input, c.encoding, 1 << 16, c.column), c.masked);
    const std::size_t largest = c.input.size() > 1000 ? 3 : 41;
    for (std::size_t pieceSize = 1; pieceSize <= largest; ++pieceSize)
        ASSERT_EQ(MaskedInPieces(c.input, c.encoding, pieceSize, c.column), c.masked) << "pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberStreamColumnTest, testing::ValuesIn(columnCases), testsupport::CaseName);

// A header that names no column stops the input before any of it is
// handed back; one without end is refused once it is too long to keep.
TEST(NumberStreamColumnHeader, HeaderThatChoosesNoColumnHandsBackNothing)
{
    // The first header is complete but gets no column. The second opens a quote that never closes,
    // so its line breaks belong to the field and the row outgrows KeptRowLength.
    for (const std::string& input : {std::string("name,note\nA123456789,x\n"),
                                     "\"" + std::string(CsvReader::KeptRowLength + 10, 'x') + "\nA123456789\n"}) {
        std::vector<bool> headersSeen;
        ColumnSearch search;
        search.Header = true;
        search.ColumnOf = [&headersSeen](const CsvFields* header, bool) -> std::optional<std::size_t> {
            // The header pointer is null when the row was too long to keep, so this records which
            // of the two ways the stream asked.
            headersSeen.push_back(header != nullptr);
            return std::nullopt;
        };
        std::string output;
        NumberStream stream(
            InputEncoding::Utf8, false,
            [](std::string_view, const FoundNumber&, const NumberPlace&, std::string& replacement) {
                replacement += 'x';
                return true;
            },
            [&output](std::string_view bytes) { output.append(bytes); });
        stream.SearchColumn(search);
        // Feeding ends as soon as the stream has stopped; Finish is still called afterwards and
        // must not release held bytes.
        for (std::size_t at = 0; at < input.size() && !stream.Stopped(); at += 4096)
            stream.Feed(std::string_view(input).substr(at, 4096));
        stream.Finish();
        EXPECT_TRUE(stream.Stopped());
        EXPECT_EQ(output, "");
        // One element means ColumnOf was asked exactly once. The size test tells the inputs apart:
        // the short one, 23 bytes, expects true and the overlong one false.
        EXPECT_EQ(headersSeen, std::vector<bool>{input.size() < 100});
    }
}

TEST(NumberStreamPlaces, LinesAndColumnsCountCharactersWhereverTheReadsCut)
{
    const std::string input = "ab A123456789\r\n身分證Ａ１２３４５６７８９ x\n\nB970000009";
    const std::vector<std::string> expected{"1:4", "2:4", "4:1"};
    // The last round feeds the whole input at once.
    for (std::size_t pieceSize = 1; pieceSize <= input.size(); ++pieceSize) {
        std::vector<std::string> places;
        NumberStream stream(
            InputEncoding::Utf8, true,
            [&places](std::string_view, const FoundNumber&, const NumberPlace& place, std::string&) {
                places.push_back(std::to_string(place.Line) + ":" + std::to_string(place.Column));
                // Places are all this test needs, so no replacement is made and the output is
                // dropped.
                return false;
            },
            [](std::string_view) {});
        for (std::size_t at = 0; at < input.size(); at += pieceSize)
            stream.Feed(std::string_view(input).substr(at, pieceSize));
        stream.Finish();
        ASSERT_EQ(places, expected) << "pieces of " << pieceSize;
    }
}

} // namespace
