/*
 * Wraps a form's field in a group box and refreshes its text without needless writes.
 */
#include "ports/qt/FormFields.h"

#include "ports/qt/TextConversion.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velsker {

QGroupBox* fieldGroup(QWidget* parent, QLineEdit* field)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    // The layout reparents the field to the group, which then deletes it.
    layout->addWidget(field);
    return group;
}

void showField(QLineEdit& field, const std::string& text)
{
    const QString shown = fromWindows1252(text);
    if (field.text() != shown) {
        field.setText(shown);
    }
}

} // namespace velsker
