/*
 * Drives the find, mask, pseudonymize and keygen commands through RunCli and judges them by exit
 * status, output, error text and the files they leave. Cases that differ only in arguments and
 * input sit in two tables; the other tests carry a file through one or more runs, with output and
 * key paths derived beside the input. The round trips depend on their order: keygen makes the key,
 * a forward run writes the pseudonymized file, and a reverse run with the same key must give back
 * the original bytes.
 */
#include "CliProcess.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps CRLF and Big5 bytes as they are on disk. A file that cannot be opened
    // reads as an empty string, so a missing output file shows up as a failed comparison, not as
    // an error here.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Three numbers stand alone, at columns 13, 13 and 7 of their lines. The last, XA123456789, has a
// letter directly before it, so it does not count as a number: find must not list it, and mask and
// pseudonymize must leave it.
const std::string LogText = "12:00 login A800000014 ok\n12:01 retry B970000009\n12:02 A123456789 XA123456789\n";

// find exits as grep does: 0 when something was found, 1 when nothing
// was, 2 on trouble.
struct StatusCase : testsupport::NamedCase {
    std::vector<std::string> arguments;
    std::string input;
    int status;
};

// A number has ten characters, which sets the mask limits: keeping 6 and 4 hides 10 - 6 - 4 = 0
// characters and keeping 11 asks for more than there are, so both are refused with 2. A123456788
// has a wrong check digit, so --valid-only leaves find with nothing, status 1. Mask differs from
// find here: text without numbers is still a success, 0.
const StatusCase statusCases[] = {
    {"FindSomething", {"find"}, "id A123456789\n", 0},
    {"FindNothing", {"find"}, "A1234567890 XA123456789\n", 1},
    {"FindOnlyInvalidWithValidOnly", {"find", "--valid-only"}, "A123456788\n", 1},
    {"FindMissingFile", {"find", "no-such-file.txt"}, "", 2},
    {"FindTwoFormats", {"find", "--json", "--csv"}, "", 2},
    {"MaskHidingNothing", {"mask", "--keep-first", "6", "--keep-last", "4"}, "", 2},
    {"MaskKeepingMoreThanANumber", {"mask", "--keep-first", "11"}, "", 2},
    {"MaskWithoutNumbers", {"mask"}, "nothing here\n", 0},
    {"PseudonymizeWithoutKey", {"pseudonymize"}, "", 2},
    {"PseudonymizeKeepingSomethingElse", {"pseudonymize", "--key", "k", "--keep", "gender"}, "", 2},
    {"KeygenWithoutFile", {"keygen"}, "", 2},
    {"MaskHeaderWithoutColumn", {"mask", "--header"}, "", 2},
    {"MaskColumnZero", {"mask", "--column", "0"}, "", 2},
    {"UnknownOption", {"mask", "--columns", "2"}, "", 2},
};

class PrivacyStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(PrivacyStatusTest, ExitsWithTheStatusItsOutcomeCallsFor)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(RunCli(c.arguments, c.input).exitStatus, c.status);
}

INSTANTIATE_TEST_SUITE_P(Commands, PrivacyStatusTest, testing::ValuesIn(statusCases), testsupport::CaseName);

// A [A-Z][12][0-9]{8} pattern misses every certificate issued since 2021.
TEST(FindCommand, CatchesResidentCertificatesAndNamesEachPlace)
{
    const std::string log = WriteTempFile("find.log", LogText);
    const CliRun run = RunCli({"find", log});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> expected{
        log + ":1:13: A800000014 resident certificate, valid",
        log + ":2:13: B970000009 resident certificate, valid",
        log + ":3:7: A123456789 national ID, valid",
    };
    EXPECT_EQ(run.OutLines(), expected);
}

TEST(MaskCommand, WritesToAFileButNeverOverTheInput)
{
    const std::string log = WriteTempFile("mask.log", LogText);
    // The output gets another name in the input's own directory, so the input stays available to
    // compare with.
    const std::string masked = std::filesystem::path(log).replace_filename("masked.log").string();
    const CliRun over = RunCli({"mask", "-o", log, log});
    EXPECT_EQ(over.exitStatus, 2);
    EXPECT_NE(over.err.find("will not write over the input"), std::string::npos) << over.err;
    // The status and message alone would not show whether the file had been opened for writing,
    // and so emptied, before the refusal; reading it back does.
    EXPECT_EQ(ReadFile(log), LogText);

    const CliRun run = RunCli({"mask", "--keep-first", "1", "--keep-last", "1", "-o", masked, log});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Keeping one character at each end leaves 10 - 2 = 8 asterisks, so each masked number is as
    // wide as before and the rest of the line does not move.
    EXPECT_EQ(ReadFile(masked),
              "12:00 login A********4 ok\n12:01 retry B********9\n12:02 A********9 XA123456789\n");
}

TEST(PseudonymizeCommand, AKeyFromKeygenTurnsPseudonymsBackIntoTheNumbers)
{
    const std::string log = WriteTempFile("pseudonymize.log", LogText);
    const std::string key = std::filesystem::path(log).replace_filename("key").string();
    const std::string pseudonymized = std::filesystem::path(log).replace_filename("pseudonymized.log").string();
    // Nothing later means anything without a key, hence the ASSERT. keygen refuses a path that
    // exists, so this one must be free when the test starts.
    ASSERT_EQ(RunCli({"keygen", key}).exitStatus, 0);
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    EXPECT_EQ(RunCli({"keygen", key}).exitStatus, 2) << "an existing key is never overwritten";

    const CliRun forward = RunCli({"pseudonymize", "--key", key, "-o", pseudonymized, log});
    ASSERT_EQ(forward.exitStatus, 0) << forward.err;
    const std::string text = ReadFile(pseudonymized);
    // A pseudonym is as long as the number it replaces, so the size of the whole text must not
    // change.
    EXPECT_EQ(text.size(), LogText.size());
    EXPECT_EQ(text.find("A800000014"), std::string::npos);
    EXPECT_NE(text.find(" XA123456789\n"), std::string::npos);

    const CliRun again = RunCli({"pseudonymize", "--key", key, log});
    EXPECT_EQ(again.out, text) << "the same key gives the same pseudonyms";
    // Reads the file the forward run wrote, not the captured output, so the bytes that reached the
    // disk are what must turn back.
    const CliRun back = RunCli({"pseudonymize", "--key", key, "--reverse", pseudonymized});
    EXPECT_EQ(back.exitStatus, 0) << back.err;
    EXPECT_EQ(back.out, LogText);
}

// A customer list as a spreadsheet program on an older Traditional-Chinese
// Windows saves it: Big5, CRLF, a quoted field with a line break in it,
// and numbers in other columns, which stay.
TEST(MaskCommand, ABig5CustomerCsvComesBackWithOnlyTheNumbersOfItsIdColumnChanged)
{
    const std::string name = "\xA9\x6D\xA6\x57";            // 姓名
    const std::string id = "\xA8\xAD\xA4\xC0\xC3\xD2\xA6\x72\xB8\xB9"; // 身分證字號
    const std::string note = "\xB3\xC6\xB5\xF9";            // 備註
    const std::string lin = "\xAA\x4C\xAC\xFC";             // 林美, its second byte an ASCII L
    const std::string chen = "\xB3\xAF\xA4\x6A\xA4\xE5";    // 陳大文
    // Builds the input and the expected output from one template, so the two can differ only in
    // the id column's values. The numbers in the note column, one right after Big5 text and one
    // before a quoted line break, are fixed in the template and must survive.
    const auto customers = [&](std::string_view first, std::string_view second) {
        return name + "," + id + "," + note + "\r\n"                                      //
            + lin + ",\"" + std::string(first) + "\"," + chen + "A123456789\r\n"          //
            + "\"" + chen + ", Jr.\"," + std::string(second) + ",\"B970000009\r\n" + lin + "\"\r\n";
    };
    const std::string file = WriteTempFile("customers.csv", customers("A123456789", "B970000009"));
    // The column is named in UTF-8 while the file's header is Big5, so the name matches only if
    // the header is decoded first. The output is still expected in Big5.
    const CliRun run = RunCli({"mask", "--column", "身分證字號", "--encoding", "big5", file});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // With no keep options, mask keeps the first six characters and hides the last four:
    // A123456789 becomes A12345****.
    EXPECT_EQ(run.out, customers("A12345****", "B97000****"));
}

// A header that cannot choose the column is refused as check refuses it,
// and nothing of the file is written.
struct ColumnFaultCase : testsupport::NamedCase {
    std::vector<std::string> arguments;
    std::string input;
    // The complete error output, final line break included, since the test compares it for
    // equality.
    std::string message;
};

// 'ID' matches both 'id' and 'Id', so header names are compared without regard to case and the
// choice is ambiguous. The long header is 1024 * 1024 + 1 = 1048577 bytes, one more than the limit
// its message names.
const ColumnFaultCase columnFaultCases[] = {
    {"NoSuchColumn", {"mask", "--column", "id"}, "name,note\nLin,A123456789\n",
     "varnolt-cli: cannot mask standard input: it has no column 'id'; its header has 'name', 'note'\n"},
    {"ColumnNamedTwice", {"mask", "--column", "ID"}, "id,Id\nA123456789,A123456789\n",
     "varnolt-cli: cannot mask standard input: its header has 2 columns named 'ID', columns 1 and 2; "
     "choose one by its number, as --column 1\n"},
    {"HeaderTooLong", {"mask", "--column", "id"}, std::string(1024 * 1024 + 1, 'h') + "\nA123456789\n",
     "varnolt-cli: cannot mask standard input: its header row is longer than 1048576 bytes, the most a header "
     "may hold\n"},
};

class MaskColumnFaultTest : public testing::TestWithParam<ColumnFaultCase> {};

TEST_P(MaskColumnFaultTest, IsRefusedAndWritesNothing)
{
    const ColumnFaultCase& c = GetParam();
    const CliRun run = RunCli(c.arguments, c.input);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Headers, MaskColumnFaultTest, testing::ValuesIn(columnFaultCases), testsupport::CaseName);

TEST(PseudonymizeCommand, AColumnTurnsBackWithTheSameKeyAndColumn)
{
    // The id cells are the awkward ones: one quoted after a field with a comma in it, one in lower
    // case with a line break inside its quotes. The note column repeats A123456789, which must
    // stay there.
    const std::string table = "name,id,note\r\n\"Lin, Mei\",\"A123456789\",B970000009\r\n"
                              "Chen,\"a800000014\r\n\",A123456789\r\n";
    const std::string file = WriteTempFile("table.csv", table);
    const std::string key = std::filesystem::path(file).replace_filename("column.key").string();
    const std::string pseudonymized = std::filesystem::path(file).replace_filename("pseudonymized.csv").string();
    ASSERT_EQ(RunCli({"keygen", key}).exitStatus, 0);

    const CliRun forward = RunCli({"pseudonymize", "--key", key, "--column", "id", "-o", pseudonymized, file});
    ASSERT_EQ(forward.exitStatus, 0) << forward.err;
    const std::string text = ReadFile(pseudonymized);
    EXPECT_EQ(text.size(), table.size());
    // The closing quote tells the two copies apart: only the id cell has it, while the note's
    // A123456789 is followed by CRLF.
    EXPECT_EQ(text.find("A123456789\""), std::string::npos);
    EXPECT_EQ(text.find("a800000014"), std::string::npos);
    EXPECT_NE(text.find(",B970000009\r\n"), std::string::npos) << "another column's number stays";
    EXPECT_NE(text.find(",A123456789\r\n"), std::string::npos) << "another column's number stays";

    const CliRun back = RunCli({"pseudonymize", "--key", key, "--reverse", "--column", "id", pseudonymized});
    EXPECT_EQ(back.exitStatus, 0) << back.err;
    // Equality with the table also requires the small a of a800000014 to come back, along with the
    // quotes and the line break in its cell.
    EXPECT_EQ(back.out, table);
}

#ifndef _WIN32
// The pseudonyms the rules and the library give for a key of these bytes.
TEST(PseudonymizeCommand, GivesTheSamePseudonymsAsTheLibraryForTheSameKeyBytes)
{
    const std::string key = WriteTempFile("shared-bytes.key", std::string(32, '\x5A'));
    std::filesystem::permissions(key, std::filesystem::perms(0600));
    // A123456788 is one below the valid number in its check digit, and its pseudonym B168142102 is
    // one below the valid B168142103, so a wrong number stays wrong. Fixed values catch a changed
    // mapping that a round trip would miss, because forward and reverse would still agree.
    const CliRun run = RunCli({"pseudonymize", "--key", key}, "A123456789 A123456788\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "B168142103 B168142102\n");
}

// Each key has one fault only: the first has the right 32 bytes but mode 0644, the second has mode
// 0600 but 20 bytes. Otherwise one refusal could hide the absence of the other.
TEST(PseudonymizeCommand, RefusesAKeyOthersCanReadAndAFileOfAnotherSize)
{
    const std::string shared = WriteTempFile("shared.key", std::string(32, 'k'));
    std::filesystem::permissions(shared, std::filesystem::perms(0644));
    const CliRun open = RunCli({"pseudonymize", "--key", shared}, "A123456789\n");
    EXPECT_EQ(open.exitStatus, 2);
    EXPECT_NE(open.err.find("lets other users read or write it"), std::string::npos) << open.err;
    EXPECT_EQ(open.out, "");

    const std::string shortKey = WriteTempFile("short.key", std::string(20, 'k'));
    std::filesystem::permissions(shortKey, std::filesystem::perms(0600));
    const CliRun wrongSize = RunCli({"pseudonymize", "--key", shortKey}, "A123456789\n");
    EXPECT_EQ(wrongSize.exitStatus, 2);
    EXPECT_NE(wrongSize.err.find("holds 20 bytes"), std::string::npos) << wrongSize.err;
}
#endif

} // namespace
