// find and mask on arbitrary bytes. The first byte chooses the encoding,
// the size of the pieces the input is read in and the characters a mask
// keeps; the rest is the input. What must hold:
// - the rules: a masked text is as long as the text, differs from it only
//   inside the numbers found, and with those spans put back is the text
//   byte for byte; pseudonymizing and restoring gives the text back;
// - the companion's reading of an input in pieces: a replacement that is
//   the number itself gives the input back byte for byte, in any encoding,
//   and the masked output does not depend on the size of the pieces; for
//   UTF-8 it is the rules' own masked text.

#include "Finding.h"

#include "cli/NumberStream.h"
#include "core/Masking.h"
#include "core/NumberFinder.h"
#include "core/Pseudonym.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace idcard;
using namespace idcard::cli;
using finding::Require;

const std::vector<std::uint8_t> Key(16, 0xA5);

void CheckRules(std::string_view text, const MaskRule& rule)
{
    const std::string masked = MaskNumbers(text, rule);
    Require(masked.size() == text.size(), "the masked text has another length");
    std::string restored = masked;
    std::size_t outside = 0;
    for (const FoundNumber& found : FindNumbers(text)) {
        Require(found.Offset >= outside && found.Length >= IdNumberLength, "numbers overlap or are too short");
        Require(masked.compare(outside, found.Offset - outside, text, outside, found.Offset - outside) == 0,
                "a byte outside the numbers changed");
        restored.replace(found.Offset, found.Length, text.substr(found.Offset, found.Length));
        outside = found.Offset + found.Length;
    }
    Require(masked.compare(outside, std::string::npos, text, outside) == 0, "a byte after the last number changed");
    Require(restored == text, "the masked spans put back do not give the text");

    const Pseudonymizer pseudonymizer(Key, {});
    Require(pseudonymizer.RestoreText(pseudonymizer.PseudonymizeText(text)) == text,
            "restoring the pseudonyms does not give the text");
}

std::string ThroughStream(std::string_view input, InputEncoding encoding, std::size_t pieceSize, bool mask,
                          const MaskRule& rule)
{
    std::string output;
    NumberStream stream(
        encoding, false,
        [&](std::string_view number, const FoundNumber&, const NumberPlace&, std::string& replacement) {
            if (mask)
                AppendMaskedNumber(replacement, number, rule);
            else
                replacement += number;
            return true;
        },
        [&output](std::string_view bytes) { output.append(bytes); });
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        stream.Feed(input.substr(at, pieceSize));
    stream.Finish();
    return output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    finding::targetName = "privacy_fuzzer";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    finding::currentInput = bytes;
    if (bytes.empty())
        return 0;
    const auto options = static_cast<unsigned char>(bytes[0]);
    const std::string_view input = bytes.substr(1);
    const InputEncoding encoding = (options & 1) != 0 ? InputEncoding::Big5 : InputEncoding::Utf8;
    const std::size_t pieceSize = 1 + ((options >> 1) & 7) * 5;
    const MaskRule rule{(options >> 4) % 7, (options >> 6) % 3};

    CheckRules(input, rule);

    Require(ThroughStream(input, encoding, pieceSize, false, rule) == input,
            "numbers written back as they were do not give the input");
    const std::string masked = ThroughStream(input, encoding, pieceSize, true, rule);
    Require(masked == ThroughStream(input, encoding, input.size() + 1, true, rule),
            "the masked output depends on the size of the pieces");
    const bool utf16 = input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF");
    if (encoding == InputEncoding::Utf8 && !utf16)
        Require(masked == MaskNumbers(input, rule), "the companion masks otherwise than the rules");
    return 0;
}
