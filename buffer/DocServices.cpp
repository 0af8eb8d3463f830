#include "buffer/DocServices.h"

#include "buffer/ObjDoc.h"

namespace {
IDocumentController* g_controllers[kFamilyCount] = {};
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

void SetFamilyController(int family, IDocumentController* controller) {
    if (family >= 1 && family <= 4)
        g_controllers[family] = controller;
}

IDocumentController* GetFamilyController(int family) {
    return family >= 1 && family <= 4 ? g_controllers[family] : nullptr;
}

void SetCurrentFileSheet(CurrentFileSheet sheet) { Sheet() = std::move(sheet); }

const CurrentFileSheet& GetCurrentFileSheet() { return Sheet(); }

void SetDocumentShell(IDocumentShell* shell) { g_shell = shell; }

IDocumentShell* GetDocumentShell() { return g_shell; }

void ReparseObjectDocuments() {
    if (!g_shell)
        return;
    for (CObjDoc* document : g_shell->ObjectDocuments()) {
        document->GetObjFile().SetRangeKnown(0);
        document->UpdateAllViews();
    }
}
