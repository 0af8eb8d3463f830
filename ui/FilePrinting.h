#pragma once
// Printing that may go to a file (Print to File, a PDF): the file the user names is replaced
// only by a whole one, and stays as it was otherwise.

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

// Runs print on the printer. Printing to a file prints into a new file beside the one named
// (the file a symbolic link there leads to), which takes its place only once the printer ended
// well and the new file is a whole PDF; otherwise the new file goes, a box says why, and the
// file as it was stays. What would refuse the new file (a folder the user may not write, a
// file the user may not replace) is said before anything is printed. False when nothing was
// printed whole.
// A print stopped where the user asked (Cancel or Esc of its progress), or the program's end:
// print then returns false after StopPrinting, and the new file goes without a word.
bool PrintKeepingTheOldFile(QPrinter& printer, const std::function<bool(QPrinter&)>& print);

// Stops the printing on the printer: the printer is told to drop what it had (a paper printer
// prints nothing more), and a print to a file keeps nothing of it.
void StopPrinting(QPrinter& printer);

// Print Preview on the printer (CPrintPreviewWindow): the preview draws the page it shows with
// print (the printer's range naming that page alone), pages gives the document's page count, and
// its own Print button runs printAll, as the Print command does. Returns when the preview has
// closed.
void PreviewKeepingTheOldFile(QPrinter& printer, QWidget* parent,
                              const std::function<bool(QPrinter&)>& print,
                              const std::function<uint64_t(QPrinter&)>& pages,
                              const std::function<void(QPrinter&)>& printAll);
