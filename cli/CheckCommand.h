#pragma once

#include "cli/CommandTypes.h"
#include "cli/OutputBuffer.h"
#include "cli/Report.h"
#include "core/BusinessNumber.h"
#include "core/ReadingNames.h"
#include "core/RecordFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace idcard::cli {

class TextDecoder;

// Checks every line of the inputs in turn and reports it. An input that
// cannot be read gets a message naming it, and the others are still
// checked. Returns the exit status.
ExitStatus Check(const CheckOptions& options, OutputBuffer& output);

// Hands over what an input has ready, up to size bytes at buffer: the
// count, 0 at its end, or -1 with errno set when it cannot be read.
using InputReader = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// Takes a message for standard error.
using MessageSink = std::function<void(std::string_view message)>;

// What check counted, for --summary.
struct CheckTally {
    std::uint64_t Valid = 0;
    std::uint64_t Invalid = 0;
    std::uint64_t Blank = 0;
    std::array<std::uint64_t, ValueCount<InvalidReason>> ByReason{};
    std::array<std::uint64_t, BusinessFaultCount> ByBusinessFault{}; // in a check by type
    std::uint64_t OtherTypes = 0;   // of a type no rule here judges
    std::uint64_t UnknownTypes = 0; // of no known type
    std::uint64_t RowsTooShort = 0;
    std::uint64_t RowsTooLong = 0;
    std::uint64_t Duplicates = 0;
};

// The closing count as a person reads it, one line per reason found, in
// the words of the options the check ran with.
std::string SummaryText(const CheckTally& tally, const CheckOptions& options);

// Check's work on inputs one after another, into one report: Check itself
// gives it files, and a test can give it readers of its own. An input that
// cannot be read, or lacks the column asked for, goes to onError and makes
// the status ExitTrouble; advice that changes no verdict goes to onNote.
class Checker {
public:
    static constexpr std::size_t ChunkSize = 64 * 1024;

    Checker(const CheckOptions& options, bool severalInputs, OutputBuffer& output, MessageSink onError,
            MessageSink onNote);
    ~Checker();

    // A file by its name, or standard input for "-".
    void CheckInput(const std::string& name);
    void CheckInput(std::string_view name, const InputReader& read);

    ExitStatus Status() const;
    const CheckTally& Tally() const { return tally_; }

private:
    struct Input;

    void CheckStream(const InputReader& read, Input& input);
    void TakeRow(Input& input, const CsvRow& row);
    void TakeHeader(Input& input, const CsvRow& row);
    std::optional<std::size_t> FindNamedColumn(Input& input, const CsvFields& header);
    void BeginTable(const CsvFields* header, std::size_t width);
    void Judge(Input& input, const LineVerdict& verdict, const CsvFields* row);
    void JudgeByType(Input& input, std::uint64_t lineNumber, const InputLine& line);
    void AddValidOnce(Input& input, const LineVerdict& verdict, const CsvFields* row);
    void Add(const LineVerdict& verdict, const CsvFields* row);
    void AddValid(const LineVerdict& verdict, const CsvFields* row);
    void AddInvalid(const LineVerdict& verdict, const CsvFields* row);
    void NoteIfNotUtf8(Input& input, std::uint64_t lineNumber, std::string_view text);
    void Trouble(const std::string& message);
    void Note(const std::string& message);

    const CheckOptions& options_;
    OutputBuffer& output_;
    MessageSink onError_;
    MessageSink onNote_;
    std::unique_ptr<Report> report_;
    std::unique_ptr<char[]> chunk_;
    CheckTally tally_;
    CheckedType checkedType_ = CheckedType::Id;
    bool trouble_ = false;
    bool echoRows_ = false;    // CSV in column mode: each row is carried whole
    bool tableBegun_ = false;  // column mode: the one heading has been written
    std::optional<CsvFields> heading_; // the header it was written with
    std::string headingInput_; // and the input that header came from
};

} // namespace idcard::cli
