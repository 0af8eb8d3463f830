#pragma once
// The byte-by-byte comparison of two object buffers, appended to a report: a header, a note
// when their sizes differ, a line per differing byte, or that none differ.

class CObjDoc;
class CRprtDoc;

// fromDevice: the second document was read from the device (its name says so).
void CompareFiles(CObjDoc& first, CObjDoc& second, CRprtDoc& report, bool fromDevice);
