// SPDX-License-Identifier: GPL-3.0-or-later
// The taring table's row read-back: any text, and every row the table itself writes.
#include <fuzzer/FuzzedDataProvider.h>

#include "checked_session.h"
#include "logic/taring.h"

using namespace tavrin;
using tavrin::fuzz::require;

// Checks the row writer and reader against each other: a row written from two numbers must read
// back as the same numbers, and a refusal needs a number outside 0..kLargestRowNumber. The bytes
// left over are then read as a row.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider d(data, size);
  const long long litres = d.ConsumeIntegralInRange<long long>(-10, 2'000'000);
  const long long level = d.ConsumeIntegralInRange<long long>(-10, 2'000'000);
  const int run = d.ConsumeBool() ? kBaseRun : kCurrentBaseRun;
  if (const auto row = taringRow(litres, level, run)) {
    const auto back = readTaringRow(*row);
    require(back.has_value() && back->litres == litres && back->level == level, "a written row does not read back");
  } else {
    // One number out of range is enough to refuse the row.
    require(litres < 0 || level < 0 || litres > kLargestRowNumber || level > kLargestRowNumber,
            "a row that fits was refused");
  }
  const std::string text = d.ConsumeRemainingBytesAsString();
  if (const auto v = readTaringRow(text)) require(v->litres >= 0 && v->level >= 0, "a negative read-back");
  return 0;
}
