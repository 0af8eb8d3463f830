#pragma once
// What an object buffer and its reader need of the document that owns them. The object
// document implements it; tests use a small fake.

class IObjFileOwner {
public:
    virtual ~IObjFileOwner() = default;
    // Marks the document as changed since it was last saved.
    virtual void SetModifiedFlag(bool modified = true) = 0;
    // Switches every view of the document to a display mode (1 contents, 2 file information).
    virtual void SetDisplayMode(int mode) = 0;
};
