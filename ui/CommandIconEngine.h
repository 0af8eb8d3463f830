#pragma once
// The icon engine of our own command pictures. Each picture is drawn twice, on a 24 and on a
// 16 pixel grid ("commands/16/"), so that it stays legible when small; the engine renders the
// drawing that suits the size asked for, at that size, and lets the style dim it when disabled.

#include <QHash>
#include <QIconEngine>
#include <QPixmap>
#include <QString>

class CCommandIconEngine : public QIconEngine {
public:
    // name: the picture's file name without ".svg" under ":/pictures/commands/".
    explicit CCommandIconEngine(const QString& name);

    // Whether the resources hold the picture of that name.
    static bool Exists(const QString& name);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QPixmap Render(int side) const;

    QString m_name;
    QHash<quint64, QPixmap> m_cache;
};
