#pragma once
// "Select Window": every open window by its title, the active one selected; OK (or a double
// click) activates the window chosen. The Window menu's "More Windows..." opens it when there
// are more windows than the menu lists.

#include <QDialog>
#include <QStringList>

class QListWidget;

class CSelectWindowWindow : public QDialog {
    Q_OBJECT
public:
    CSelectWindowWindow(const QStringList& titles, int active, QWidget* parent = nullptr);

    // The window chosen, by its place in the titles; -1 for none.
    int Chosen() const;

private:
    QListWidget* m_list = nullptr;
};
