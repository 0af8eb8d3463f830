#pragma once
// The heading of a script as the job report shows it: four navy lines of fixed-pitch text on
// white. The Select Active Script dialog previews a script's heading with it.

#include <QStringList>
#include <QWidget>

class CHeadingPreview : public QWidget {
    Q_OBJECT
public:
    explicit CHeadingPreview(QWidget* parent = nullptr);
    // The lines shown; none: nothing is drawn (the window's own background).
    void SetLines(const QStringList& lines);
    const QStringList& Lines() const { return m_lines; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_lines;
    bool m_shown = false;
};
