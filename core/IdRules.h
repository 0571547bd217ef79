#pragma once

// The rules of Taiwanese identity-card numbers, free of any user interface.
//
//   RegionTable      the 26 region letters with their two-digit codes
//   IdNumber         the check digit (the one place that knows the weights)
//                    and the ten-character layout
//   Generation       GenerationSettings in, pseudo-random numbers out;
//                    reseeded from the calendar clock for every generation
//   Verification     typed text in, a verdict or EConvertError out: the
//                    window's lenient judge of the check digit alone
//   Validation       the strict reading for bulk checks: kind, region,
//                    gender and the first fault of any number
//   Exceptions       the error family that the windows' guard catches
//
// Data flows one way: the windows write GenerationSettings and hand texts
// over; the rules only read, compute and return or raise.

#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/IdNumber.h"
#include "core/RandomSource.h"
#include "core/RegionTable.h"
#include "core/Validation.h"
#include "core/Verification.h"
