#pragma once
// Pieces the two online forms share: a one-line field inside a titled
// group, and refreshing a field from the form's Windows-1252 text.

#include <string>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace velsker {

QGroupBox* fieldGroup(QWidget* parent, QLineEdit* field);

// Sets the field only when its text differs, so the cursor of a field the
// handler left alone stays where the player put it.
void showField(QLineEdit& field, const std::string& text);

} // namespace velsker
