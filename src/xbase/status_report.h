#pragma once
// The status notifications of long engine work: a tag build tells its
// progress as three integers (stat1, stat2, stat3). stat1 is a code that
// says what the other two mean:
//
//   (StepBegins, kXbStepReadRecords, records)  before the records are read
//   (RecordRead, n, 0)                          after record n
//   (StepEnds, 0, 0)                            after the last record
//   (StepBegins, kXbStepWriteKeys, records)     before the keys are written
//   (KeyWritten, k, 0)                          after key k
//   (StepEnds, 0, 0)                            at the end
//
// The codes keep these numbers: the notification is three plain 32-bit
// integers, and the codes are its values, not only names.

#include <functional>

enum class TXbStatusCode : int {
  StepBegins = -1,  // stat2: the step that begins; stat3: the record count
  StepEnds = 0,     // stat2 and stat3: 0
  RecordRead = 1,   // stat2: the records read so far
  KeyWritten = 2,   // stat2: the keys written so far
  // stat2: the records done so far. No work of this engine sends it;
  // progress handlers take it as they take RecordRead.
  RecordDone = 11,
};

// The steps a StepBegins notification names in stat2.
inline constexpr int kXbStepReadRecords = 1;
inline constexpr int kXbStepWriteKeys = 2;

// The handler of the table object's status notifications. It receives no
// reference to the table object.
using TXbStatusReport = std::function<void(TXbStatusCode stat1, int stat2, int stat3)>;
