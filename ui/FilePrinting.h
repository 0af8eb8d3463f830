#pragma once
// Printing that may go to a file (Print to File, a PDF): the file the user names is replaced
// only by a whole one, and stays as it was otherwise.

#include <cstdint>
#include <functional>

class QPrinter;
class QWidget;

// How a print ended: every page printed; stopped part way by what it printed from, which said
// why itself (or by the user), so nothing more is said; or the printer did not begin or end.
enum class PrintEnd { Printed, Stopped, Failed };

// Runs print on the printer. Printing to a file prints into a new file beside the one named
// (the file a symbolic link there leads to), which takes its place only once the printer ended
// well and the new file is a whole PDF; otherwise the new file goes, a box says why (unless the
// print stopped, having said why, or where the user or the program's end asked), and the file as
// it was stays. What would refuse the new file (a folder the user may not write, a file the user
// may not replace) is said before anything is printed. False when nothing was printed whole.
bool PrintKeepingTheOldFile(QPrinter& printer, const std::function<PrintEnd(QPrinter&)>& print);

// Print Preview on the printer (CPrintPreviewWindow): the preview draws the page it shows with
// print (the printer's range naming that page alone), pages gives the document's page count, and
// its own Print button runs printAll, as the Print command does. Returns when the preview has
// closed.
void PreviewKeepingTheOldFile(QPrinter& printer, QWidget* parent,
                              const std::function<bool(QPrinter&)>& print,
                              const std::function<uint64_t(QPrinter&)>& pages,
                              const std::function<void(QPrinter&)>& printAll);
