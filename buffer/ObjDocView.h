#pragma once
// A view of an object document, as the document sees it: the application shell's window
// implements it; tests use a recorder.

class IObjDocView {
public:
    virtual ~IObjDocView() = default;
    // The document changed: show it again.
    virtual void OnUpdate() = 0;
    // The file was read again: what the view kept of the old contents (its undo, its block)
    // is gone.
    virtual void OnFileReloaded() {}
    // 1 shows the file's contents, 2 its file information.
    virtual void SetDisplayMode(int mode) = 0;
};
