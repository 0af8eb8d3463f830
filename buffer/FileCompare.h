#pragma once
// Two object files side by side: the byte-by-byte comparison written into a report (also the
// controllers' device-against-file compare), the merge that interleaves two files byte by byte
// into a new one, and the copy of a block into a new file.

#include <cstdint>
#include <functional>

class CObjDoc;
class CObjFile;
class IReportDocument;

namespace FileCompare {

// Appends to a report the comparison of the two documents: a header, the sizes when they
// differ, one line per differing byte or "No difference was found". The report is made
// (newReport, a window of its own) only once both documents can give every byte of their
// versions: one whose file changed under its changes and lost pages it had not read is refused
// with one box, and no report is made. With fromDevice the names say which is the file and
// which the device. A document without data ends the report with a line that says so. The new
// report window paints first, and a long comparison shows its progress; stopped there, the
// report ends with the address it came to. A page of either that cannot be read after all ends
// the report with the file's name and the address, listing nothing from there on, and a box
// says so. Differences past the lines a report holds end it with a last line that says where
// the listing stopped, said in a box too. 1 when the report was written to its end, 0 when it
// could not be (or none was made).
int CompareFiles(CObjDoc& first, CObjDoc& second,
                 const std::function<IReportDocument*()>& newReport, bool fromDevice);

// The size of the file that merging the two documents makes: twice the larger one. False,
// after its message, when either holds no data or the result would not fit the 32-bit address
// space.
bool GetMergeSize(CObjDoc& first, CObjDoc& second, uint32_t& size);

// Byte 2i of the target becomes byte i of the first document and byte 2i + 1 byte i of the
// second, all defined, up to the larger highest address (message 125 first when the two sizes
// differ), showing its progress. 1; 0 when the user stopped it, a page of either could not be
// read or the target could not keep a byte (a message then names the file or the page file and
// the address), at once: the target then holds only part of the merge.
int MergeFiles(CObjDoc& first, CObjDoc& second, CObjDoc& target);

// Bytes start to end (inclusive) of the source document become bytes 0 on of the target, all
// defined. False, after the message that says so, when a page of the source could not be read
// or the target could not keep a byte, at once: the target then holds part of the block.
bool CopyBlock(CObjDoc& source, uint32_t start, uint32_t end, CObjFile& target);

} // namespace FileCompare
