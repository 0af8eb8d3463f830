#pragma once
// Two object buffers side by side: their byte-by-byte comparison appended to a report (a
// header, a note when their sizes differ, a line per differing byte, or that none differ), and
// their merge into a third buffer that takes its bytes alternately from the first and the
// second. Both walk the buffers a window load at a time, report their progress and stop when
// the user asks.

#include <cstdint>

class CObjDoc;
class CRprtDoc;
class IViewProgress;

// fromDevice: the second document was read from the device (its name says so).
void CompareFiles(CObjDoc& first, CObjDoc& second, CRprtDoc& report, bool fromDevice,
                  IViewProgress* progress = nullptr);

// The bytes a merge of the two documents makes: twice the larger one's, at most the whole
// 32-bit space.
uint64_t MergedSize(CObjDoc& first, CObjDoc& second);
// The target's byte 2i becomes the first's byte i and 2i + 1 the second's, for i up to the
// larger highest address (bytes past the shorter one's end are what its buffer reads there),
// all defined; string 125 first when the sizes differ.
void MergeFiles(CObjDoc& first, CObjDoc& second, CObjDoc& target,
                IViewProgress* progress = nullptr);
