/*
 * Shows a log as read-only text in a dialog that its OK button closes.
 */
#include "controllers/ui/OperationLogDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

COperationLogDlg::COperationLogDlg(const QString& log, QWidget* parent) : QDialog(parent) {
    setObjectName("operationLog");
    setWindowTitle("Operation Log");
    auto* text = new QPlainTextEdit(this);
    text->setObjectName("logText");
    text->setReadOnly(true);
    QString lines = log;
    // Turns "READ\r\nOK" into two lines parted by a bare newline; a copy is changed because log is
    // const.
    lines.replace("\r\n", "\n");
    text->setPlainText(lines);
    text->setMinimumSize(420, 260);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* page = new QVBoxLayout(this);
    page->addWidget(text);
    page->addWidget(buttons);
}
