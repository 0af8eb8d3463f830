#pragma once
// The view of an object document: the buffer's bytes as hexadecimal and ASCII lines from its
// lowest to its highest address (mode 1), or the file information text (mode 2). Only the
// lines on screen are read from the buffer, so a view of any size scrolls at once.

#include "buffer/ObjDocView.h"

#include <QAbstractScrollArea>

#include <cstdint>

class CObjDoc;

class CObjView : public QAbstractScrollArea, public IObjDocView {
    Q_OBJECT
public:
    static constexpr int kBytesPerLine = 16;

    explicit CObjView(CObjDoc& document, QWidget* parent = nullptr);
    ~CObjView() override;

    CObjDoc& GetDocument() { return m_document; }
    int GetDisplayMode() const { return m_mode; }

    // IObjDocView
    void OnUpdate() override;
    void SetDisplayMode(int mode) override;

    // The text of one line of the dump, from the line's first address.
    QString LineText(uint32_t address);

    // The marked block, start and end inclusive; Block To New File copies it.
    bool HasBlock() const { return m_hasBlock; }
    void GetBlockRange(uint32_t& start, uint32_t& end) const;
    void SetBlock(uint32_t start, uint32_t end);
    void ClearBlock() { m_hasBlock = false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines between the lowest and the highest address; 0 without data.
    uint64_t LineCount() const;
    void UpdateScrollBar();

    CObjDoc& m_document;
    int m_mode = 1;
    uint32_t m_low = 0;
    uint32_t m_high = 0;
    bool m_hasRange = false;
    bool m_hasBlock = false;
    uint32_t m_blockStart = 0;
    uint32_t m_blockEnd = 0;
};
