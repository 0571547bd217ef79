// The reader of delimited rows, in process: each input is fed whole and in
// pieces of every small size, so that a row, a quote or a CRLF cut between
// chunks is read as if it had come whole.

#include "core/CsvReader.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using idcard::CsvReader;
using idcard::CsvRow;

namespace {

// A row as the tests compare it: "line:field count:[chosen field]:fields"
// with the fields joined by '|', or "line:blank".
std::string Described(const CsvRow& row)
{
    if (row.Blank)
        return std::to_string(row.LineNumber) + ":blank";
    std::string text = std::to_string(row.LineNumber) + ':' + std::to_string(row.FieldCount) + ":["
        + std::string(row.Chosen.Text) + "]:";
    for (std::size_t i = 0; i < row.Fields->Size(); ++i)
        text += (i == 0 ? "" : "|") + std::string((*row.Fields)[i]);
    return text;
}

struct ReadResult {
    std::vector<std::string> rows;
    std::uint64_t openQuoteLine = 0;

    bool operator==(const ReadResult&) const = default;
};

ReadResult Read(std::string_view text, char delimiter, std::size_t column, std::size_t pieceSize)
{
    CsvReader reader(delimiter);
    reader.ChooseColumn(column);
    reader.KeepFields(true);
    ReadResult result;
    const auto onRow = [&result](const CsvRow& row) { result.rows.push_back(Described(row)); };
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        reader.Feed(text.substr(at, pieceSize), onRow);
    reader.Finish(onRow);
    result.openQuoteLine = reader.OpenQuoteLine();
    return result;
}

struct CsvCase : testsupport::NamedCase {
    std::string text;
    char delimiter;
    std::size_t column; // from 0
    std::vector<std::string> rows;
    std::uint64_t openQuoteLine = 0;
};

const CsvCase csvCases[] = {
    {"PlainFields", "a,b,c\n", ',', 1, {"1:3:[b]:a|b|c"}},
    {"QuotedFieldHoldsTheDelimiter", "\"Lin, Mei\",A123456789\n", ',', 1, {"1:2:[A123456789]:Lin, Mei|A123456789"}},
    {"DoubledQuoteIsOneQuote", "\"say \"\"hi\"\"\",x\n", ',', 0, {"1:2:[say \"hi\"]:say \"hi\"|x"}},
    {"LineBreakInsideQuotesKeepsLinesCounted", "\"a\nb\",A1\nnext,B2\n", ',', 1,
     {"1:2:[A1]:a\nb|A1", "3:2:[B2]:next|B2"}},
    {"CrLfEndsARow", "a,A1\r\nb,B2\r\n", ',', 1, {"1:2:[A1]:a|A1", "2:2:[B2]:b|B2"}},
    {"CrLfInsideQuotesIsTheFieldsOwn", "\"a\r\nb\",x\r\n", ',', 1, {"1:2:[x]:a\r\nb|x"}},
    {"LoneCrEndsARow", "a\rb,x\r\rc,y", ',', 1, {"1:1:[]:a", "2:2:[x]:b|x", "3:blank", "4:2:[y]:c|y"}},
    {"LoneCrInsideQuotesIsTheFieldsOwnAndALine", "\"a\rb\",x\rc,y\r", ',', 1, {"1:2:[x]:a\rb|x", "3:2:[y]:c|y"}},
    {"TextBetweenCrAndLfInsideQuotesMakesThemTwoLines", "\"a\rb\nc\",x\nd,y\n", ',', 1,
     {"1:2:[x]:a\rb\nc|x", "4:2:[y]:d|y"}},
    {"RowTooShortHasNoChosenField", "only\nx,y\n", ',', 1, {"1:1:[]:only", "2:2:[y]:x|y"}},
    {"EmptyAndBlankLinesAreBlankRows", "\n  \t\n\r\na,b\n", ',', 1, {"1:blank", "2:blank", "3:blank", "4:2:[b]:a|b"}},
    {"EmptyFieldsAreNoBlankRow", ",\n", ',', 0, {"1:2:[]:|"}},
    {"EmptyQuotedFieldsAreFields", "\"\",\"\"\n", ',', 1, {"1:2:[]:|"}},
    {"LastRowWithoutLineBreak", "a,b\nc,d", ',', 1, {"1:2:[b]:a|b", "2:2:[d]:c|d"}},
    {"QuoteInsideAnUnquotedFieldIsACharacter", "a\"b,c\n", ',', 0, {"1:2:[a\"b]:a\"b|c"}},
    {"TextAfterAClosingQuoteJoinsTheField", "\"a\"b,c\n", ',', 0, {"1:2:[ab]:ab|c"}},
    {"ClosingQuoteDoesNotCompleteACharacterCutBeforeIt", "\"a\xD9\"\xBC\xBC,c\n", ',', 0,
     {"1:2:[a\xD9\uFFFD\xBC]:a\xD9\uFFFD\xBC|c"}},
    {"ClosingQuoteDoesNotCompleteAThreeByteCharacter", "\"\xE4\xB8\"\xAD,c\n", ',', 0,
     {"1:2:[\xE4\xB8\uFFFD]:\xE4\xB8\uFFFD|c"}},
    {"StrayByteAfterAWholeCharacterAndAClosingQuoteStays", "\"\xD9\xBC\"\xBC,c\n", ',', 0,
     {"1:2:[\xD9\xBC\xBC]:\xD9\xBC\xBC|c"}},
    {"StrayByteAfterBytesThatBeginNoCharacterStays", "\"\xE0\x80\"\xBF,c\n", ',', 0,
     {"1:2:[\xE0\x80\xBF]:\xE0\x80\xBF|c"}},
    {"QuoteAfterBlanksIsACharacter", " \"a\",b\n", ',', 0, {"1:2:[\"a\"]: \"a\"|b"}},
    {"UnclosedQuoteTakesTheRest", "x,\"abc\nA1\n", ',', 0, {"1:2:[x]:x|abc\nA1\n"}, 1},
    {"TabDelimiter", "a\tb, c\n", '\t', 1, {"1:2:[b, c]:a|b, c"}},
    {"SemicolonDelimiterLeavesCommas", "a,b;c\n", ';', 0, {"1:2:[a,b]:a,b|c"}},
    {"ChosenFieldIsTrimmedOfWideBlanksToo", "x,\u3000 A123456789\u00A0\n", ',', 1,
     {"1:2:[A123456789]:x|\u3000 A123456789\u00A0"}},
    {"NoColumnChosen", "a,b\n", ',', CsvReader::NoColumn, {"1:2:[]:a|b"}},
};

class CsvRead : public testing::TestWithParam<CsvCase> {};

} // namespace

TEST_P(CsvRead, RowsAreTheSameWhateverTheChunks)
{
    const CsvCase& c = GetParam();
    const ReadResult expected{c.rows, c.openQuoteLine};
    EXPECT_EQ(Read(c.text, c.delimiter, c.column, c.text.size() + 1), expected);
    for (std::size_t pieceSize = 1; pieceSize <= 4; ++pieceSize)
        EXPECT_EQ(Read(c.text, c.delimiter, c.column, pieceSize), expected) << "pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(Rows, CsvRead, testing::ValuesIn(csvCases), testsupport::CaseName);

// Where the chosen field lies is where its bytes lie in the file, quotes,
// doubled quotes and line breaks inside quotes and all; a row without the
// field has none.
TEST(CsvReadPlaces, ChosenBytesAreTheFieldAsTheFileHoldsIt)
{
    const std::string text = "a,\"A1,\"\"x\"\"\"\r\n\"b\nc\",B2\rshort\n,\n\"d\r\ne\",\"\"\"C3\"\"\"\r,tail";
    const std::vector<std::string> expected{"\"A1,\"\"x\"\"\"", "B2", "-", "", "\"\"\"C3\"\"\"", "tail"};
    for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
        CsvReader reader(',');
        reader.ChooseColumn(1);
        std::vector<std::string> seen;
        const auto onRow = [&](const CsvRow& row) {
            const bool has = row.FieldCount > 1;
            seen.push_back(has ? text.substr(row.ChosenBytes.Begin, row.ChosenBytes.End - row.ChosenBytes.Begin) : "-");
        };
        for (std::size_t at = 0; at < text.size(); at += pieceSize)
            reader.Feed(std::string_view(text).substr(at, pieceSize), onRow);
        reader.Finish(onRow);
        ASSERT_EQ(seen, expected) << "pieces of " << pieceSize;
    }
}

// Rows are numbered as a spreadsheet numbers them: blank ones and those
// that span lines count once.
TEST(CsvReadLimits, RecordsCountEveryRowOnce)
{
    CsvReader reader(',');
    std::vector<std::string> seen;
    const auto onRow = [&seen](const CsvRow& row) {
        seen.push_back(std::to_string(row.LineNumber) + ':' + std::to_string(row.Record));
    };
    reader.Feed("h\r\n\"a\r\nb\"\r\n\r\nc\rd", onRow);
    reader.Finish(onRow);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:1", "2:2", "4:3", "5:4", "6:5"}));
}

// A field is checked in fixed memory, however long; a row longer than a
// kept one may be, in bytes or in a count of empty fields, is marked and
// handed over without its fields, not cut.
TEST(CsvReadLimits, RowOverItsLimitIsMarkedNotCut)
{
    for (const char fill : {'7', ','}) {
        CsvReader reader(',');
        reader.ChooseColumn(0);
        reader.KeepFields(true);
        std::vector<std::string> seen;
        const auto onRow = [&seen](const CsvRow& row) {
            seen.push_back(std::to_string(row.Chosen.Text.size()) + (row.Chosen.Truncated ? "+" : "")
                           + (row.TooLong ? " too long" : "") + (row.Fields ? " fields" : ""));
        };
        reader.Feed(std::string(CsvReader::KeptRowLength - 1, '7') + "\n", onRow);
        const std::string piece(64 * 1024, fill);
        for (std::size_t i = 0; i < CsvReader::KeptRowLength / piece.size(); ++i)
            reader.Feed(piece, onRow);
        reader.Feed("\nA1,y\n", onRow);
        reader.Finish(onRow);
        const std::string first = fill == '7' ? "64+" : "0";
        EXPECT_EQ(seen, (std::vector<std::string>{"64+ fields", first + " too long", "2 fields"})) << fill;
    }
}
