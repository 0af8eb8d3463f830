#pragma once
// The main window's workspace: the document windows, and with none of them a picture in the
// middle of an empty, calm background.

#include <QMdiArea>
#include <QSvgRenderer>

class CLogoMdiClient : public QMdiArea {
    Q_OBJECT
public:
    explicit CLogoMdiClient(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_logo;
};
