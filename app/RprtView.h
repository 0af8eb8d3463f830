#pragma once
// The view of a report: its lines in the fixed-pitch font, read from the document only for
// the part on screen.

#include "app/RprtDoc.h"

#include <QAbstractScrollArea>

class CRprtView : public QAbstractScrollArea, public IRprtView {
    Q_OBJECT
public:
    explicit CRprtView(CRprtDoc& document, QWidget* parent = nullptr);
    ~CRprtView() override;
    CRprtDoc& GetDocument() { return m_document; }
    void OnUpdate() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBar();

    CRprtDoc& m_document;
};
