#pragma once
// The program's open and save file dialogs. The save dialog offers the object-file formats as
// its file types, gives the proposed name the extension of the document's format, and makes
// the type the user leaves selected the format the document is saved in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CObjFile;

namespace FileDialogs {

// The file types a save dialog offers for a document of the format: the data formats, or the
// document's own kind alone (JEDEC, POF, JAM/STAPL, SVF, XSVF), or none (a report).
struct SaveTypes {
    std::vector<int> formats; // the format of each type, in dialog order
    std::string filter;       // "Name (*.a;*.b)|*.a;*.b|...|"
    std::string extension;    // the default extension the proposed name gets; empty for none
    int selected = 0;         // the 1-based type of the document's own format; 0 for none
};
SaveTypes SaveTypesFor(int format);

// The name with the extension of its last component (from its last ".") replaced by the
// extension given; a dot in a folder's name is never taken for an extension. An extension
// that is the one given in another case is kept as it is written.
std::string ReplaceExtension(const std::string& name, const std::string& extension);

// The save dialog for a document of the format. The name proposed is fileName with the
// format's extension; on return it holds the name chosen. With a buffer whose format is a
// data format, the type selected when the dialog closes (confirmed or not) becomes the
// buffer's save format. True when the user confirmed a name.
bool DoPromptFileName(std::string& fileName, uint32_t titleId, int format, CObjFile* buffer);

// The open dialog: object files, report files or any file. True with the name chosen.
bool PromptOpenFileName(std::string& fileName);

// The folder the open and save dialogs start in: the one a file was last chosen in there, at
// first the working folder (which the program restores from the last run).
std::string LastFolder();
void SetLastFolder(const std::string& folder);

// "Save changes to <name>?" before a changed document closes: Yes saves it through the save
// given, No lets it go unsaved. False when the user cancels or the save fails.
bool SaveChangesFirst(const std::string& name, const std::function<bool()>& save);

} // namespace FileDialogs
