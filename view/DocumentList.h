#pragma once
// The object documents that the compare and merge dialogs offer: data files only (fuse maps,
// POF files and JAM/STAPL sources are left out), in the order of their titles as a sorted
// list shows them.

#include <string>
#include <vector>

class CObjDoc;

struct ListedDocument {
    std::string title;
    CObjDoc* document = nullptr;
};

// Whether a reader format is a data file's: none of 19 (JEDEC), 20 to 22 (POF) and 23 (JAM).
bool IsDataFormat(int readerFormat);
bool IsDataDocument(CObjDoc& document);
// The data documents among these, sorted by title without regard to case (ties keep their
// order).
std::vector<ListedDocument> DataDocuments(const std::vector<CObjDoc*>& documents);
