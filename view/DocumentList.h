#pragma once
// Which object documents the compare and merge dialogs offer: data files only (fuse maps, POF
// files and JAM/STAPL sources are left out).

// Whether a reader format is a data file's: none of 19 (JEDEC), 20 to 22 (POF) and 23 (JAM).
bool IsDataFormat(int readerFormat);
