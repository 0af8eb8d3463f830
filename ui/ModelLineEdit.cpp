/*
 * Builds the binding that ties the edit box to its two callbacks and passes refreshes on to it.
 */
#include "ui/ModelLineEdit.h"

#include "ui/EditBinding.h"

CModelLineEdit::CModelLineEdit(std::function<std::string()> text,
                               std::function<void(const std::string&)> typed, QWidget* parent)
    : QLineEdit(parent), m_binding(new CEditBinding(*this, std::move(text), std::move(typed))) {}

void CModelLineEdit::Refresh() { m_binding->Refresh(); }
