#pragma once
// One of the program's pictures (an SVG of resources/pictures), drawn at the widget's size
// with its proportions kept.

#include <QSvgRenderer>
#include <QWidget>

class CSvgPicture : public QWidget {
    Q_OBJECT
public:
    explicit CSvgPicture(QSize preferred, QWidget* parent = nullptr);
    // Makes ":/pictures/..." reachable; the Qt library is static, so it is done by hand.
    static void RegisterPictures();
    // A picture of the resources, ":/pictures/<name>"; an empty name shows nothing.
    void SetPicture(const QString& name);
    const QString& Picture() const { return m_name; }
    QSize sizeHint() const override { return m_preferred; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_preferred;
    QString m_name;
    QSvgRenderer m_renderer;
};
