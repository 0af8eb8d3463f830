#pragma once
// The application's documents without windows: the shell owns its object documents, makes
// the one it creates or opens the active window, and records what the operations asked of it.

#include "buffer/DocServices.h"
#include "buffer/ObjDoc.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A report that keeps what was appended to it.
class CFakeReport : public IReportDocument {
public:
    bool OpenForAppend() override { return true; }
    bool Append(const std::string& text, uint32_t lines) override {
        this->text += text;
        this->lines += lines;
        return true;
    }
    void CloseAppend() override {}
    uint64_t LinesLeft() const override { return UINT32_MAX - lines; }
    std::string text;
    uint32_t lines = 0;
};

class CFakeDocumentShell : public IDocumentShell {
public:
    CObjDoc* ActiveObjectDocument() override { return active; }
    void OpenFile() override {
        ++opens;
        if (onOpen)
            onOpen();
    }
    std::vector<CObjDoc*> ObjectDocuments() override {
        std::vector<CObjDoc*> list;
        for (const auto& doc : documents)
            list.push_back(doc.get());
        return list;
    }
    CObjDoc* CreateObjectDocument(bool preset, uint32_t size, int format) override {
        creations.push_back({preset, size, format});
        NewPreset() = {preset, size, format};
        auto doc = std::make_unique<CObjDoc>();
        doc->OnNewDocument();
        NewPreset() = NewBufferPreset{};
        return Adopt(std::move(doc));
    }
    void CloseDocument(CObjDoc* document) override {
        ++closed;
        document->OnCloseDocument();
        Forget(document);
    }
    bool CloseAllDocuments(bool ask) override {
        closeAllAsked.push_back(ask);
        while (!documents.empty()) {
            CObjDoc* doc = documents.front().get();
            if (ask && !doc->SaveModified())
                return false;
            CloseDocument(doc);
        }
        return true;
    }
    CObjDoc* OpenObjectFileAt(const std::string& path) override {
        opened.push_back(path);
        return OpenDocument(path);
    }
    IReportDocument* NewReportDocument() override {
        ++reportWindows;
        active = nullptr; // a report window is not an object window
        if (!reportWindowActive)
            return nullptr;
        reports.push_back(std::make_unique<CFakeReport>());
        return reports.back().get();
    }

    // Puts a document in the shell as the active window.
    CObjDoc* Adopt(std::unique_ptr<CObjDoc> doc) {
        active = doc.get();
        documents.push_back(std::move(doc));
        return active;
    }
    // A document opened on a file, made the active window.
    CObjDoc* OpenDocument(const std::string& path) {
        auto doc = std::make_unique<CObjDoc>();
        if (!doc->OpenFile(path.c_str()))
            return nullptr;
        return Adopt(std::move(doc));
    }
    // Drops every document and what was recorded.
    void Clear() {
        active = nullptr;
        documents.clear();
        creations.clear();
        reports.clear();
        closeAllAsked.clear();
    }
    bool Holds(const CObjDoc* document) const {
        return std::any_of(documents.begin(), documents.end(),
                           [&](const auto& doc) { return doc.get() == document; });
    }

    CObjDoc* active = nullptr;
    std::function<void()> onOpen;
    int opens = 0;
    int closed = 0;
    int reportWindows = 0;
    bool reportWindowActive = true;
    std::vector<NewBufferPreset> creations;
    std::vector<bool> closeAllAsked;
    // The paths OpenObjectFileAt was given.
    std::vector<std::string> opened;
    std::vector<std::unique_ptr<CFakeReport>> reports;
    std::vector<std::unique_ptr<CObjDoc>> documents;

private:
    void Forget(CObjDoc* document) {
        if (active == document)
            active = nullptr;
        auto it = std::find_if(documents.begin(), documents.end(),
                               [&](const auto& doc) { return doc.get() == document; });
        if (it != documents.end())
            documents.erase(it);
    }
};
