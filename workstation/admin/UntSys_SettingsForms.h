#pragma once

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace workstation {

// Registers the operation log, system parameters, workstation settings and document-number
// rules windows by class name.
void registerSettingsForms();

// A text box with its pick or browse button "...", as one row of a form; the box moves into
// the row.
QWidget *withPickButton(QWidget *parent, QLineEdit *edit, QToolButton *&button, const char *buttonName);

// The serial ports a setting may name, "COM1" to "COM9"; each item's tip is the device the
// name stands for on this computer (section SerialPorts of UserSet.ini).
void addSerialPortItems(QComboBox *box);

} // namespace workstation
