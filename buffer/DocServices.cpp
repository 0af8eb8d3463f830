/*
 * Holds the program-wide links between object documents, programmer controllers and the shell, as
 * plain pointers that this code does not own. A controller joins the live list when it is
 * constructed and leaves it when destroyed, while a family slot is filled separately through
 * SetFamilyController. A closing document is cleared from the live list's controllers, so one
 * without a family slot is reached too. The shell may be absent, and the functions that need it
 * then do nothing or answer false.
 */
#include "buffer/DocServices.h"

#include "buffer/ObjDoc.h"
#include "platform/ProgrammerFamilies.h"

#include <algorithm>
#include <array>

namespace {
std::array<IDocumentController*, kFamilyCount> g_controllers{};
// Every controller alive, registered for a family or not.
std::vector<IDocumentController*>& LiveControllers() {
    // Built on first use, so a controller that is itself a static object can register before this
    // file's own globals are set up.
    static std::vector<IDocumentController*> controllers;
    return controllers;
}
IDocumentShell* g_shell = nullptr;

CurrentFileSheet& Sheet() {
    static CurrentFileSheet sheet;
    return sheet;
}
} // namespace

NewBufferPreset& NewPreset() {
    static NewBufferPreset preset;
    return preset;
}

IDocumentController::IDocumentController() { LiveControllers().push_back(this); }

IDocumentController::~IDocumentController() {
    std::erase(LiveControllers(), this);
    // One controller may fill several family slots, so the search goes on after a match.
    for (IDocumentController*& registered : g_controllers)
        if (registered == this)
            registered = nullptr;
}

void SetFamilyController(int family, IDocumentController* controller) {
    if (IsProgrammerFamily(family))
        g_controllers[static_cast<size_t>(family)] = controller;
}

IDocumentController* GetFamilyController(int family) {
    return IsProgrammerFamily(family) ? g_controllers[static_cast<size_t>(family)] : nullptr;
}

void ForgetDocumentInControllers(const CObjDoc* document) {
    for (IDocumentController* controller : LiveControllers())
        if (controller->GetCurrentDocument() == document)
            controller->SetCurrentDocument(nullptr);
}

void SetCurrentFileSheet(CurrentFileSheet sheet) { Sheet() = std::move(sheet); }

const CurrentFileSheet& GetCurrentFileSheet() { return Sheet(); }

void SetDocumentShell(IDocumentShell* shell) { g_shell = shell; }

IDocumentShell* GetDocumentShell() { return g_shell; }

bool IsObjectDocumentOpen(const CObjDoc* document) {
    if (!g_shell || !document)
        return false;
    // The list comes back by value: it is kept in a local so that begin and end belong to the same
    // vector. Only addresses are compared, so the document itself is not touched.
    const std::vector<CObjDoc*> open = g_shell->ObjectDocuments();
    return std::find(open.begin(), open.end(), document) != open.end();
}

void ReparseObjectDocuments() {
    if (!g_shell)
        return;
    for (CObjDoc* document : g_shell->ObjectDocuments()) {
        // The range is marked unknown before the views update, so that the redraw does not use the
        // old device's range.
        document->GetObjFile().SetRangeKnown(0);
        document->UpdateAllViews();
    }
}
