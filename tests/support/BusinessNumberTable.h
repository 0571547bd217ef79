#pragma once

// The business numbers every front end is tested on, worked out by hand
// from the published rule, apart from any code: weights 1 2 1 2 1 2 4 1,
// each product's digits summed; the sum a multiple of 5 since 2023, of 10
// before. A seventh digit 7 makes 28, whose 2 + 8 = 10 counts as 1 or as 0.
// Faults are given by their JSON codes, which every front end shares.

#include "tests/support/NamedCase.h"

#include <string>

namespace testsupport {

struct BusinessValidCase : NamedCase {
    std::string text;
    std::string plain;
    bool onlySince2023;
};

inline const BusinessValidCase businessValidCases[] = {
    // 0 8 5 9 5 4 2 7: 40
    {"MultipleOfTenPassesBothRules", "04595257", "04595257", false},
    // 2 4 2 4 2 4 8 2: 28, and 30 with a 4 last
    {"RepeatedDigitsMultipleOfTen", "22222224", "22222224", false},
    // 40 less the last 5: 35
    {"MultipleOfFiveOnlySince2023", "04595252", "04595252", true},
    {"RepeatedDigitsOnlySince2023", "22222229", "22222229", true},
    {"LoneFiveOnlySince2023", "00000005", "00000005", true},
    // 1 0 4 1 8 1 (28) and a last digit: 15 with it, so 16 or 15 with 28
    {"SevenWithZeroSumBothRules", "10458575", "10458575", false},   // 21 or 20
    {"SevenWithOneSumBothRules", "10458574", "10458574", false},    // 20 or 19
    {"SevenWithZeroSumOnlySince2023", "10458570", "10458570", true}, // 16 or 15
    {"SevenWithOneSumOnlySince2023", "10458579", "10458579", true},  // 25 or 24
    {"FullWidthDigits", "０４５９５２５７", "04595257", false},
    {"FullWidthAmongAscii", "0459５2５2", "04595252", true},
    {"SurroundingBlanks", " \t04595257\r\n", "04595257", false},
    {"WideBlanks", "\u300004595257\u00A0", "04595257", false},
};

struct BusinessInvalidCase : NamedCase {
    std::string text;
    const char* reason;
    int position;
};

inline const BusinessInvalidCase businessInvalidCases[] = {
    {"Empty", "", "wrong_length", 0},
    {"BlanksOnly", " \u3000 ", "wrong_length", 0},
    {"SevenDigits", "0459525", "wrong_length", 0},
    {"NineDigits", "045952570", "wrong_length", 0},
    {"BlankInsideMakesNine", "0459 5257", "wrong_length", 0},
    {"AnIdNumber", "A123456789", "wrong_length", 0},
    {"LetterFirst", "A4595257", "not_a_digit", 1},
    {"LetterLast", "0459525A", "not_a_digit", 8},
    {"BlankInside", "0459 257", "not_a_digit", 5},
    {"PositionCountsCharacters", "０４５９x２５７", "not_a_digit", 5},
    {"ArabicIndicDigit", "\u06604595257", "not_a_digit", 1},
    {"SumOfFortyOne", "04595258", "wrong_check_sum", 0},
    {"RepeatedDigitsSumTwentyEight", "22222222", "wrong_check_sum", 0},
    {"SevenNeitherSumQualifies", "10458572", "wrong_check_sum", 0}, // 18 or 17
    {"SevenCountedAsTenIsWrong", "12345678", "wrong_check_sum", 0}, // 33 or 32, not 42
};

} // namespace testsupport
